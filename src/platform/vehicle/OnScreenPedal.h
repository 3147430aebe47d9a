#pragma once

#include "platform/scene/Component.h"

namespace platform {

// An on-screen control that is held rather than clicked: the "Gas" and "Brake" pedals
// and the "Left" and "Right" steering buttons. While held, `input` ramps up to 1 over
// rampUpSeconds; once let go it falls back to 0 over rampDownSeconds, so a tap gives
// a gentle nudge and a hold gives full effect.
//
// Held means: the Button (any Selectable) on the same object reports isPressed(); an
// object without one counts its own pointer down/up. A control that is not
// interactable reads 0 at once.
//
// Game code may derive to add behaviour (the lifter slider control does): override
// Update and call UpdatePedal() for the ordinary pedal part.
class OnScreenPedal : public Component {
public:
    float input = 0;  // 0..1
    float rampUpSeconds = 0.2f;
    float rampDownSeconds = 0.2f;
    bool pressing = false;     // held this frame
    bool pressState = false;   // a press shrinks the control to 0.9 while held

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    // Holds the control as a finger would (scripted drivers, tests); cleared by Release.
    void Hold() { scriptHeld_ = true; }
    void Release() { scriptHeld_ = false; }

protected:
    // Reads the press state and ramps `input` by the frame's unscaled delta (the pedal
    // answers the finger even when the game runs slowed).
    void UpdatePedal();

private:
    bool pointerHeld_ = false;
    bool scriptHeld_ = false;
    bool shrunk_ = false;
};

}  // namespace platform
