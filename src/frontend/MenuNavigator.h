#pragma once

#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class Selectable;
class Texture;
}  // namespace platform

namespace brevlo {

// Keyboard and gamepad play of a menu screen. The arrows (or the d-pad and the left
// stick) move a visible focus ring to the nearest button in that direction, Tab and
// Shift+Tab go through them in screen order, Enter, Space or A press the focused one,
// and Escape (Android's back) or B closes the open panel or does what the screen's back
// button does. A slider in focus takes left and right as steps of its value. The ring
// shows only once a key or the gamepad has been used, so touch and mouse play as
// before.
class MenuNavigator : public platform::Component {
public:
    // An overlay and the button that closes it. While one is open, focus stays inside
    // the first open one in this list, and Escape presses its closer.
    struct Panel {
        platform::Ref<platform::SceneObject> panel;
        platform::Ref<platform::Button> closer;
    };

    static constexpr float kSliderStep = 0.1f;

    std::vector<Panel> panels;
    // Pressed by Escape when no panel is open; may be empty.
    platform::Ref<platform::Button> backButton;
    // An image on a canvas above the screen's, laid over the focused control.
    platform::Ref<platform::SceneObject> focusRing;

    void Update() override;
    void LateUpdate() override;

    platform::Selectable* focused() const;
    // Focus as a key press would leave it (tests and the demo).
    void Focus(platform::Selectable* selectable);

private:
    enum class Move { None, Left, Right, Up, Down, Next, Previous };

    Move ReadMove();
    platform::SceneObject* OpenPanel() const;
    std::vector<platform::Selectable*> Candidates() const;
    void Step(Move move);
    void Press();
    void Back();
    void PlaceRing();

    platform::Ref<platform::Selectable> focused_;
    bool shown_ = false;  // a key or the gamepad has been used
    float stickHeld_ = 0;  // seconds the stick has been held over, for repeats
    platform::Vec2 ringSize_{0, 0};
    std::shared_ptr<platform::Texture> ringTexture_;
};

}  // namespace brevlo
