#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace brevlo {

// Points the way while a level is driven: an arrow floating over the player's vehicle
// turns towards the current goal, and the goal carries a beacon that the minimap shows
// too. In the truck-loading levels the goal is the foot of the truck's ramp until the
// car is up at it, then the bay on the deck; in every other driving level it is the
// bay. The arrow is away whenever there is nothing to drive to: on the mission panel,
// in lifter mode, once the level is decided, and close to the goal.
class GuideArrow : public platform::Component {
public:
    platform::Ref<platform::SceneObject> arrow;  // the model, a child of this object
    float heightAboveCar = 2.6f;    // metres over the vehicle's origin
    float heightAboveTruck = 7.2f;
    float hideWithinMetres = 6.0f;  // the bay itself is plain to see from there
    float turnRate = 8.0f;          // 1/s: how fast the arrow swings round
    float tiltDegrees = -30.0f;     // nose up: the chase camera looks up at it

    // The ramp's foot of a display truck, in its body's frame (behind the trailer).
    static constexpr platform::Vec3 kRampFoot{0, 0, -16.5f};
    // Where the arrow floats while the car stands inside the display truck, in the
    // frame of the truck's body: over the trailer's open end, clear above the upper deck and the cars
    // on it. Over the car it would lie between the decks, out of the chase camera's sight.
    static constexpr platform::Vec3 kOverOpenEnd{0, 6.3f, -9.5f};

    void LateUpdate() override;

private:
    float yawDegrees_ = 0;
    bool shown_ = false;
};

}  // namespace brevlo
