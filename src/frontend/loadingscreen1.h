#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string_view>

namespace platform {
class Image;
}

namespace brevlo {

// A timed loading overlay: its bar fills at 0.2 a second of game time while a countdown
// runs for 4 s of real time (so it also ends under a time scale of 0); then the overlay
// hides itself, unless its object is named "MainLoading", which stays shown with the
// bar stopped. Each enable restarts the cycle from an empty bar.
class loadingscreen1 : public platform::Component {
public:
    static constexpr std::string_view kStayingOverlayName = "MainLoading";
    static constexpr float kWaitTime = 10.0f;
    static constexpr float kCountdownStart = 10.0f;
    static constexpr float kCountdownEnd = 2.0f;
    static constexpr float kStepRealSeconds = 0.5f;

    platform::Ref<platform::Image> loadingBar;
    float currCountdownValue = 0;
    bool coolingDown = false;  // the bar is filling
    float waitTime = 0;        // overwritten with 10 on every enable; scales the fill rate

    void OnEnable() override;
    void Update() override;

    // The countdown sequence; the argument is not used.
    platform::Sequence StartCountdown(float countdownValue = kCountdownStart);
};

}  // namespace brevlo
