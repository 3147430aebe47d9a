#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace platform {
class World;
}

namespace brevlo {

// --demo: nobody is at the controls, so this presses the menus' buttons by their names,
// as a player would, through one first session: Play on the main menu, the level to
// play on the level selection, Next once the level is won, and then it rests on the
// level selection with the next level open. The garage and the level itself play
// themselves in the demo (their own demo hooks and the autopilot).
//
// It lives across scene loads, on its own object, made by the first menu screen.
class DemoDirector : public platform::Component {
public:
    static constexpr float kMenuPressSeconds = 2.5f;
    static constexpr float kLevelPressSeconds = 4.5f;  // after the cards have flown in
    static constexpr float kNextPressSeconds = 3.0f;

    // Makes the director in demo mode, once per run.
    static void Ensure(platform::World& world);

    void Update() override;

private:
    bool Click(const std::string& name);

    std::string scene_;
    float inScene_ = 0;
    bool done_ = false;     // pressed what this scene needs
    bool session_ = false;  // a level was won; the first session is over
};

}  // namespace brevlo
