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
// car is lined up behind it, then the bay on the deck; in every other driving level it
// is the bay. The arrow is away whenever there is nothing to drive to: on the mission
// panel, in lifter mode, once the level is decided, close to the goal, and inside the
// trailer with the bay ahead on the lifter.
//
// Nothing about it jumps: it grows in and shrinks away, its aim slides from the ramp to
// the bay, and it glides between its place over the car and its place over the trailer's
// open end as the car leaves or enters the trailer.
class GuideArrow : public platform::Component {
public:
    platform::Ref<platform::SceneObject> arrow;  // the model, a child of this object
    float heightAboveCar = 2.6f;    // metres over the vehicle's origin
    float heightAboveTruck = 7.2f;
    float hideWithinMetres = 6.0f;  // the bay itself is plain to see from there
    float turnRate = 8.0f;          // 1/s: how fast the arrow swings round
    float tiltDegrees = -30.0f;     // face towards the chase camera, which looks up at it
    float aimSeconds = 0.35f;       // the aim's time constant when the goal changes
    float glideSeconds = 0.6f;      // from over the car to over the open end, and back
    float growSeconds = 0.2f;       // from nothing to full size, and back

    // The ramp's foot of a display truck, in its body's frame (behind the trailer).
    static constexpr platform::Vec3 kRampFoot{0, 0, -16.5f};
    // Where the arrow floats while the car stands inside the display truck, in the frame
    // of the truck's body: behind the trailer's open end, clear above the upper deck's
    // height, and below and behind the blue lifter indicator that stands over the open
    // end in the unloading levels. Over the car it would lie between the decks, out of
    // the chase camera's sight.
    static constexpr platform::Vec3 kOverOpenEnd{0, 5.0f, -12.5f};

    void LateUpdate() override;

private:
    float yawDegrees_ = 0;
    float size_ = 0;     // 0 hidden .. 1 full size
    float glide_ = 0;    // 0 over the car .. 1 over the open end
    platform::Vec3 aim_{0, 0, 0};
};

}  // namespace brevlo
