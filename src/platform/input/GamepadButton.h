#pragma once

namespace platform {

// Buttons of an Xbox-style gamepad, by position (A is the bottom face button).
enum class GamepadButton {
    A, B, X, Y,
    Back, Guide, Start,
    LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count,
};

// Sticks in -1..1 with y positive UP (the SDL translator flips SDL's y-down), triggers
// in 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

}  // namespace platform
