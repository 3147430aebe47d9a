#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;
class Selectable;

// An on-screen control that is held rather than clicked: the "Gas" and "Brake" pedals
// and the "Left" and "Right" steering buttons. While held, `input` ramps up to 1 over
// rampUpSeconds; once let go it falls back to 0 over rampDownSeconds, so a tap gives
// a gentle nudge and a hold gives full effect.
//
// Held means: the Button (any Selectable) on the same object reports isPressed(); an
// object without one counts its own pointer down/up. A control that is not
// interactable reads 0 at once.
//
// The control also shows when it is held, by a finger or by the keyboard or a pad that
// drives the same vehicle (ShowHeld): with pressState its face sinks to kPressedScale,
// quickly on the press and a little slower on the way back, as a real pedal springs.
// The face is a child of the control when one is wired, so that the director's hiding
// of "Left" and "Right" by their own scale is never undone by a press.
//
// Game code may derive to add behaviour (the lifter slider control does): override
// Update and call UpdatePedal() for the ordinary pedal part.
class OnScreenPedal : public Component {
public:
    static constexpr float kPressedScale = 0.9f;
    static constexpr float kPressInSeconds = 0.05f;
    static constexpr float kSpringBackSeconds = 0.12f;

    float input = 0;  // 0..1
    float rampUpSeconds = 0.2f;
    float rampDownSeconds = 0.2f;
    bool pressing = false;     // held by a pointer (or a script) this frame
    bool pressState = false;   // a press sinks the face to kPressedScale while held
    // What sinks when held; empty: the control's own object.
    Ref<SceneObject> face;

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    // Holds the control as a finger would (scripted drivers, tests); cleared by Release.
    void Hold() { scriptHeld_ = true; }
    void Release() { scriptHeld_ = false; }
    // The vehicle's other inputs hold what this control stands for (the brake key for
    // "Brake"): shown as pressed, with no effect on `input`.
    void ShowHeld(bool held);
    // Pressed by a pointer, a script or another input, as the player sees it.
    bool looksPressed() const;
    // How far the face has sunk: 0 at rest, 1 fully pressed.
    float pressDepth() const { return depth_; }

protected:
    // Reads the press state and ramps `input` by the frame's unscaled delta (the pedal
    // answers the finger even when the game runs slowed), then moves the face.
    void UpdatePedal();
    // Moves the face towards pressed (`held`) or rest.
    void UpdateFace(bool held);
    // The Selectable on this object, if any, looked up once.
    Selectable* OwnSelectable();

private:
    Ref<Selectable> selectable_;
    bool lookedUp_ = false;
    bool pointerHeld_ = false;
    bool scriptHeld_ = false;
    bool heldElsewhere_ = false;
    float depth_ = 0;
};

}  // namespace platform
