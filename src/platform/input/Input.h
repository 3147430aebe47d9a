#pragma once

#include <string_view>

#include "platform/input/GamepadButton.h"
#include "platform/input/InputState.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/math/Math.h"

namespace platform {

// Read access for game code to this frame's input (one process-wide InputState).
// Positions are screen pixels, y down from the top-left corner.
//
// Axes:
//  - "Horizontal": right/D +1, left/A -1, plus the left stick's x (dead zone 0.2);
//    "Vertical": up/W +1, down/S -1, plus the left stick's y. Clamped to -1..1, not
//    smoothed.
//  - "Mouse X" / "Mouse Y": this frame's drag of every held pointer (the mouse with
//    the left button down, each touching finger) in pixels times dragSensitivity
//    (0.1 by default): 30 px of drag to the right reads 3. Y is positive when
//    dragging up. 0 in a frame where nothing drags.
class Input {
public:
    static InputState& State();

    static bool GetKey(Key key) { return State().GetKey(key); }
    static bool GetKeyDown(Key key) { return State().GetKeyDown(key); }
    static bool GetKeyUp(Key key) { return State().GetKeyUp(key); }
    static bool anyKeyDown() { return State().anyKeyDown(); }

    static bool GetMouseButton(int button) { return State().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
    static Vec2 mousePosition() { return State().mousePosition(); }

    static int touchCount() { return State().touchCount(); }
    static Touch GetTouch(int index) { return State().GetTouch(index); }

    static float GetAxis(std::string_view name) { return State().GetAxis(name); }

    static bool gamepadConnected() { return State().gamepadConnected(); }
    static bool GetGamepadButton(GamepadButton b) { return State().GetGamepadButton(b); }
    static bool GetGamepadButtonDown(GamepadButton b) { return State().GetGamepadButtonDown(b); }
    static bool GetGamepadButtonUp(GamepadButton b) { return State().GetGamepadButtonUp(b); }
    static float GetGamepadAxis(GamepadAxis a) { return State().GetGamepadAxis(a); }
};

}  // namespace platform
