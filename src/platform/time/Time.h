#pragma once

#include <cstdint>

namespace platform {

// The clock of the running world. Game time advances by the scaled delta, which is
// the frame's real delta clamped to kMaxDelta (a long hitch must not teleport
// vehicles) times the time scale; a time scale of 0 freezes game time entirely.
struct TimeState {
    static constexpr float kMaxDelta = 0.1f;
    static constexpr float kFixedDelta = 1.0f / 60.0f;

    double gameTime = 0;  // seconds of scaled time since start
    double realTime = 0;  // seconds of unscaled time since start
    float delta = 0;
    float unscaledDelta = 0;
    float timeScale = 1;
    uint64_t frame = 0;
    bool inFixedStep = false;

    void Advance(float realDelta);

    // The clock that Time and the sequence waits read: the current world's, which sets
    // it when it becomes current. Time code needs nothing else of the world.
    static TimeState* Current();
    static void SetCurrent(TimeState* clock);
};

// Read access for components, Unity-style names so behaviour code reads naturally.
// Valid while a world is current (see TimeState::Current).
class Time {
public:
    // Inside a fixed physics step this is the fixed step (0 while time is frozen).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return TimeState::kFixedDelta; }
    static float time();
    static float unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
};

}  // namespace platform
