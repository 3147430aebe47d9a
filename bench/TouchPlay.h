#pragma once

// Level 1 played by touch, as on the phone: one finger works the pedals (Gas for half a
// second, then Brake), a second taps Left and Right in turn, and the mouse wanders over
// the HUD, so that presses, releases, captures and hovers all happen within a few frames.
#include "platform/math/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/EventSystem.h"

namespace brevlo::bench {

class TouchPlay {
public:
    TouchPlay(platform::World& world, platform::EventSystem& events) : events_(events) {
        auto at = [&world](const char* name) {
            platform::SceneObject* o = world.Find(name);
            return o ? platform::EventSystem::ScreenPointOf(*o).value_or(platform::Vec2{-1, -1}) : platform::Vec2{-1, -1};
        };
        pedals_[0] = at("Gas");
        pedals_[1] = at("Brake");
        turns_[0] = at("Left");
        turns_[1] = at("Right");
    }

    // False when the driving controls are not on screen.
    bool ready() const { return pedals_[0].x >= 0 && pedals_[1].x >= 0 && turns_[0].x >= 0 && turns_[1].x >= 0; }

    // Queues this frame's touches; call once a frame, before the frame runs.
    void Touch() {
        const int pedal = frame_ / 30 % 2, turn = frame_ / 10 % 2;
        if (frame_ % 30 == 0) {
            events_.PointerUp(0, pedals_[1 - pedal]);
            events_.PointerDown(0, pedals_[pedal]);
        }
        if (frame_ % 10 == 0) events_.PointerDown(1, turns_[turn]);
        if (frame_ % 10 == 6) events_.PointerUp(1, turns_[turn]);
        events_.PointerMove(-1, {static_cast<float>(100 + frame_ * 13 % 1080), 560.0f + static_cast<float>(frame_ % 90)});
        ++frame_;
    }

private:
    platform::EventSystem& events_;
    platform::Vec2 pedals_[2];
    platform::Vec2 turns_[2];
    int frame_ = 0;
};

}  // namespace brevlo::bench
