#include "platform/time/Time.h"

#include <algorithm>


namespace platform {

void TimeState::Advance(float realDelta) {
    realDelta = std::max(realDelta, 0.0f);
    unscaledDelta = realDelta;
    delta = std::min(realDelta, kMaxDelta) * timeScale;
    gameTime += delta;
    realTime += realDelta;
    ++frame;
}

namespace {
TimeState* gClock = nullptr;
TimeState& State() { return *gClock; }
}  // namespace

TimeState* TimeState::Current() { return gClock; }
void TimeState::SetCurrent(TimeState* clock) { gClock = clock; }

float Time::deltaTime() {
    const TimeState& t = State();
    // A slowed game takes its fixed steps less often, not shorter ones: each still
    // simulates a whole step of game time. Frozen, it takes none.
    if (t.inFixedStep) return t.timeScale > 0 ? TimeState::kFixedDelta : 0.0f;
    return t.delta;
}
float Time::unscaledDeltaTime() { return State().unscaledDelta; }
float Time::time() { return static_cast<float>(State().gameTime); }
float Time::unscaledTime() { return static_cast<float>(State().realTime); }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = std::max(scale, 0.0f); }
uint64_t Time::frameCount() { return State().frame; }

}  // namespace platform
