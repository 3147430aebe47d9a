#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// A person walking back and forth between two points, pausing a moment at each end.
// Its object is a kinematic body that vehicles collide with; the scene that builds it
// tags it for the game's rules.
class Pedestrian : public Component {
public:
    Vec3 pointA{0, 0, 0};
    Vec3 pointB{0, 0, 10};
    float walkSpeed = 1.4f;     // m/s
    float pauseSeconds = 1.0f;  // at each end
    bool walking = true;

    bool headingToB() const { return towardsB_; }

    void Awake() override;
    void FixedUpdate() override;

private:
    bool towardsB_ = true;
    float pause_ = 0;
};

}  // namespace platform
