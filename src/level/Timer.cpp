/*
 * Runs the level's countdown and its closing warning. Update shows the time, takes off the frame's
 * delta, and then either ends the level or, once, starts the warning. From there Indicate and
 * White keep calling each other by delayed calls, apart from Update, until one of them sees
 * gameOver, stops the sound and arms nothing more.
 */
#include "level/Timer.h"

#include <cmath>

#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "progress/Manager.h"

namespace brevlo {

std::string Timer::Format(float value, std::string* minutesOut, std::string* secondsOut) {
    int wholeMinutes = static_cast<int>(value) / 60;
    long wholeSeconds = std::lround(std::fmod(value, 60.0f));
    // With 119.7 left there is 1 whole minute and 59.7 seconds, which round to 60; the carry makes
    // it "2:0".
    if (wholeSeconds >= 60) {
        wholeSeconds -= 60;
        ++wholeMinutes;
    }
    std::string m = std::to_string(wholeMinutes);
    std::string s = std::to_string(wholeSeconds);
    std::string shown = m + ":" + s;
    // The parts are moved out only after the joined text has been built from them.
    if (minutesOut) *minutesOut = std::move(m);
    if (secondsOut) *secondsOut = std::move(s);
    return shown;
}

void Timer::Start() { once = false; }

void Timer::Update() {
    const Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (!director || !director->levelStarted) return;
    Manager& flags = Manager::Instance();
    if (flags.pause || flags.decided()) return;

    // The display shows the time from before this frame's decrement.
    const std::string shown = Format(time, &minutes, &seconds);
    if (platform::Text* label = timerText.Get()) label->text = shown;

    time -= platform::Time::deltaTime();
    if (time <= 0) {
        // Set before TimeOver is called, so the flag already holds while the director reacts.
        flags.gameOver = true;
        if (Tovo03GamePlay* gp = Tovo03GamePlay::Current()) gp->TimeOver();
        // The alert must not start after the level has ended.
        return;
    }
    // The flag keeps a second blink chain from starting on the next frame.
    if (time <= kWarningSeconds && !once) {
        once = true;
        Indicate();
        LevelKit::PlaySound("TimeAlert");
    }
}

void Timer::Indicate() {
    if (platform::Text* label = timerText.Get()) label->color = platform::Color::Red();
    if (Manager::Instance().gameOver) {
        LevelKit::StopSound("TimeAlert");
        return;
    }
    // Each colour lasts half a second, so a full blink takes one.
    Invoke(&Timer::White, kBlinkHalfSeconds);
}

void Timer::White() {
    if (platform::Text* label = timerText.Get()) label->color = platform::Color::White();
    if (Manager::Instance().gameOver) {
        LevelKit::StopSound("TimeAlert");
        return;
    }
    Invoke(&Timer::Indicate, kBlinkHalfSeconds);
}

}  // namespace brevlo
