#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// Falling rain streaks filling a box around the main camera, so the camera never
// drives out of the rain. On while its object is active and it is enabled; the drops'
// motion is computed on the GPU from game time, so it costs no CPU per drop.
class ParticleRain : public Component {
public:
    int maxDrops = 5000;
    float intensity = 1.0f;      // share of maxDrops drawn, 0..1
    float radius = 22.0f;        // half the box width around the camera, metres
    float height = 18.0f;        // box height, metres, centred a little above the camera
    float fallSpeed = 16.0f;     // metres per second
    float streakLength = 0.7f;   // metres
    Vec3 wind{1.5f, 0.0f, 0.6f};  // metres per second, sideways drift
    Color color{0.78f, 0.84f, 0.92f, 0.55f};
};

}  // namespace platform
