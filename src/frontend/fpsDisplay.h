#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace brevlo {

// A frame-time and frame-rate readout in the top-left corner, drawn with the
// immediate-mode GUI, from a smoothed frame time.
class fpsDisplay : public platform::Component {
public:
    static constexpr float kSmoothing = 0.1f;

    // Seconds; an exponential average of the frame's delta time.
    float deltaTime = 0;

    void Update() override;
    void OnGUI() override;

    // "16.7 ms (60 fps)" for a smoothed frame time of 1/60 s.
    static std::string Format(float smoothedDeltaSeconds);
};

}  // namespace brevlo
