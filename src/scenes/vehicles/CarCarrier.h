#pragma once

#include <string>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {
class World;
class SceneObject;
class Animator;
}  // namespace platform

namespace brevlo {

class TovoVehicleData;

// The car-carrier truck: a cab and a two-deck trailer with a rear loading ramp and a
// lifter in the middle of the lower deck that raises a car to the upper deck.
//
// Local frame: origin on the ground under the middle of the trailer, facing +z, so the
// cab is at +z and the ramp runs down behind, towards -z. The lower deck's top is at
// kLowerDeckY and the upper deck's at kUpperDeckY; the lifter platform travels
// between the two over kLifterSeconds.
//
//   <name>
//     "Body"          cab, chassis, decks and pillars (merged), with deck colliders
//     "Ramp"          rear ramp with its collider
//     "Lifter"        the moving load: platform, kinematic body, lifter checks
//       "DeckSlot4"   the display car standing on the lifter
//     "DeckSlot0".."DeckSlot7" (but 4)   display cars standing on the decks, each with
//                     one inactive model per car number (child index = car number - 1)
//     "LifterPoint0".."LifterPoint7"     inactive trigger markers tagged "LifterPoint"
//     "Cars"          one inactive model per car number, riding on the upper deck
//     "RotateCam"     inactive camera that circles the truck while a completion waits
struct CarCarrier {
    static constexpr float kLowerDeckY = 1.6f;
    // High enough that the tallest car, dropped in at its start on the lower deck, clears it.
    static constexpr float kUpperDeckY = 4.5f;
    static constexpr float kLength = 18.0f;
    static constexpr float kWidth = 2.7f;
    static constexpr float kLifterSeconds = 5.0f;
    static constexpr float kRampLength = 6.5f;

    platform::Ref<platform::SceneObject> root;
    platform::Ref<platform::SceneObject> lifter;
    platform::Ref<platform::Animator> lifterAnimator;
    platform::Ref<platform::SceneObject> cars;
    platform::Ref<platform::SceneObject> rotateCam;
    std::vector<platform::Ref<platform::SceneObject>> deckSlots;     // 8 entries
    std::vector<platform::Ref<platform::SceneObject>> lifterPoints;  // 8 entries

    // Builds the truck. Display cars take the catalogue's display families. Lifter
    // checks (the components that react to lifter points) are the caller's to add.
    // A drivable truck travels with its ramp stowed and its lifter locked: neither has
    // a collider of its own then, so nothing drags on the road or jams the chassis.
    // Without `displayCars` the deck slots stand empty, for a caller that loads the
    // truck with cars of its own.
    static CarCarrier Build(platform::World& world, const std::string& name, TovoVehicleData& looks,
                            platform::SceneObject* parent = nullptr, bool drivable = false, bool displayCars = true);
};

}  // namespace brevlo
