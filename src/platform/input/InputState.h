#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/input/GamepadButton.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/math/Math.h"

namespace platform {

// This frame's keyboard, mouse, touch and gamepad state. The engine calls BeginFrame
// at the top of each frame, then feeds it (the SDL translator for keys, the right and
// middle mouse buttons and gamepads; the event system for pointer -1 / fingers and
// drags, see EventSystem), then game code reads it through Input.
//
// Down / up flags last one frame. A key pressed and released within the same frame
// reads as down and up in that frame, and as not held.
class InputState {
public:
    // "Mouse X" / "Mouse Y" per pixel of pointer drag.
    static constexpr float kDefaultDragSensitivity = 0.1f;
    // Stick values within this distance of 0 read as 0 for "Horizontal" / "Vertical".
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

    float dragSensitivity = kDefaultDragSensitivity;

    // Clears per-frame flags and deltas, drops ended touches, marks the rest stationary.
    void BeginFrame();
    // Everything released and forgotten (tests, focus loss).
    void Reset();
    // Holds released as if every key and button came up (focus lost).
    void ReleaseAll();

    // --- feeding ---------------------------------------------------------------------
    void SetKey(Key key, bool down);
    void SetMouseButton(int button, bool down);
    void SetMousePosition(Vec2 screenPx);
    void TouchBegan(int fingerId, Vec2 screenPx);
    void TouchMoved(int fingerId, Vec2 screenPx);
    void TouchEnded(int fingerId, Vec2 screenPx, bool canceled = false);
    // A held pointer moved by this many pixels (y down); feeds the Mouse axes.
    void AddDrag(Vec2 deltaPx);
    void SetGamepadConnected(bool connected);
    void SetGamepadButton(GamepadButton button, bool down);
    void SetGamepadAxis(GamepadAxis axis, float value);

    // --- reading ---------------------------------------------------------------------
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool anyKeyDown() const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 mousePosition() const { return mousePosition_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // i in 0..touchCount()-1, in the order the fingers went down; a default Touch
    // outside that range.
    Touch GetTouch(int i) const;
    bool gamepadConnected() const { return gamepadConnected_; }
    bool GetGamepadButton(GamepadButton button) const;
    bool GetGamepadButtonDown(GamepadButton button) const;
    bool GetGamepadButtonUp(GamepadButton button) const;
    float GetGamepadAxis(GamepadAxis axis) const;
    // This frame's drag in pixels (y down), summed over every held pointer.
    Vec2 dragDelta() const { return drag_; }
    // "Horizontal", "Vertical", "Mouse X", "Mouse Y"; 0 for any other name.
    float GetAxis(std::string_view name) const;

private:
    struct Flags {
        bool held = false, down = false, up = false;
        void Set(bool press);
    };
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
    static constexpr size_t kPadAxes = static_cast<size_t>(GamepadAxis::Count);

    Touch* FindTouch(int fingerId);
    float StickAxis(GamepadAxis axis) const;

    std::array<Flags, kKeys> keys_{};
    std::array<Flags, kMouseButtons> mouse_{};
    std::array<Flags, kPadButtons> pad_{};
    std::array<float, kPadAxes> padAxes_{};
    bool gamepadConnected_ = false;
    Vec2 mousePosition_{0, 0};
    Vec2 drag_{0, 0};
    std::vector<Touch> touches_;
};

}  // namespace platform
