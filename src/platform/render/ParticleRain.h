#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// Falling rain streaks filling a box around the main camera, so the camera never
// drives out of the rain. On while its object is active and it is enabled; the drops'
// motion is computed on the GPU from game time, so it costs no CPU per drop.
class ParticleRain : public Component {
public:
    using RegisteredAs = ParticleRain;  // the renderer finds them in the world's registry

    // Each drop is a line, which software GL draws slowly: a couple of thousand long
    // streaks read as heavy rain and cost about a millisecond.
    int maxDrops = 2000;
    float intensity = 1.0f;      // share of maxDrops drawn, 0..1
    float radius = 22.0f;        // half the box width around the camera, metres
    float height = 18.0f;        // box height, metres, centred a little above the camera
    float fallSpeed = 16.0f;     // metres per second
    float streakLength = 1.1f;   // metres
    Vec3 wind{1.5f, 0.0f, 0.6f};  // metres per second, sideways drift
    Color color{0.8f, 0.86f, 0.94f, 0.6f};
};

}  // namespace platform
