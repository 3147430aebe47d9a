#pragma once

#include "platform/scene/Ref.h"
#include "platform/vehicle/OnScreenPedal.h"

namespace platform {
class Button;
class Slider;
}  // namespace platform

namespace brevlo {

// The vehicle package's on-screen control, with the game's lifter behaviour for the
// one control of the HUD that is a slider. Held above 0.6 it runs the lifter machine up
// ("Speed" 1 on the director's lifterAnimator, "LifterSound" playing), held below 0.4
// down ("Speed" -1); in between, or let go, the animator is disabled, which freezes the
// lifter where it stands, and the sound stops. The slider springs back to 0.5 on the
// frame after it is let go, so the lifter never moves without a finger on it; a
// non-interactable slider is held at 0. On an object without a slider it is an
// ordinary pedal.
class LifterSliderControl : public platform::OnScreenPedal {
public:
    static constexpr float kUpAbove = 0.6f;
    static constexpr float kDownBelow = 0.4f;
    static constexpr float kPressedScale = 0.85f;

    void Awake() override;
    void Update() override;
    void OnPointerDown(platform::PointerEvent& event) override;
    void OnPointerUp(platform::PointerEvent& event) override;

private:
    platform::Ref<platform::Button> button_;
    platform::Ref<platform::Slider> slider_;
};

}  // namespace brevlo
