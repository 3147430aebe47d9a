#pragma once

#include <functional>

#include "platform/scene/Component.h"

namespace brevlo {

// The display truck stands on the ground wherever a level places it. Where the placed
// height lies above the ground (the eastern levels hold it 1.35-2.79 m up), everything
// it carries but its completion camera is lowered onto the ground, once, when the
// director has placed it: the root keeps the level's place, its parts stand where they
// are seen, driven onto and found by rays.
class TruckStand : public platform::Component {
public:
    // Metres: the ground's height at a point (x, z) of the map. The scene wires it.
    std::function<float(float x, float z)> groundHeight;

    // Lowers the truck's parts onto the ground under it; only the first call does so.
    // The director calls it as soon as it has placed the truck, so that the player's
    // start, a bay on the deck and the first picture all see the truck where it stands.
    void Settle();
    // The truck placed by anything but the director settles before the first step.
    void FixedUpdate() override { Settle(); }

    // Metres the parts went down; 0 before Settle or where the truck stood on the ground.
    float drop() const { return drop_; }

private:
    bool settled_ = false;
    float drop_ = 0;
};

}  // namespace brevlo
