#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace brevlo {

// Spins the object about the world's vertical axis at 100 degrees per second of game time.
class Rotate : public platform::Component {
public:
    static constexpr float kDegreesPerSecond = 100.0f;

    // The object's world Euler angles, degrees; y advances every frame.
    platform::Vec3 angle{0, 0, 0};

    void Start() override;
    void Update() override;
};

}  // namespace brevlo
