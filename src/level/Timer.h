#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Text;
}

namespace brevlo {

// The level's countdown on the timer display. Counts `time` down while the level is
// played (started, not paused, not ended), shows it as minutes and seconds ("6:0",
// "3:20", "1:5"), blinks red and white with the "TimeAlert" sound from 10 s left on,
// and ends the level in time-over at zero.
class Timer : public platform::Component {
public:
    static constexpr float kWarningSeconds = 10.0f;
    static constexpr float kBlinkHalfSeconds = 0.5f;

    platform::Ref<platform::Text> timerText;
    float time = 0;  // seconds left; the director sets it when the level starts
    bool once = false;  // the last-ten-seconds warning has started
    std::string minutes;
    std::string seconds;

    void Start() override;
    void Update() override;

    // The two halves of the warning blink; each arms the other until the level is lost.
    void Indicate();
    void White();

    // "M:S" for a time left in seconds: whole minutes, then the remaining seconds rounded
    // to the nearest whole number without a leading zero. Seconds that round up to 60
    // carry into the minutes, so the display never reads "0:60".
    static std::string Format(float seconds, std::string* minutesOut = nullptr, std::string* secondsOut = nullptr);
};

}  // namespace brevlo
