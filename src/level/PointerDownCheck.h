#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class Slider;
}  // namespace platform

namespace brevlo {

// Press feedback of an on-screen button or slider: `pressing` while a pointer holds it,
// a visible shrink to 0.9 when `pressState` is set, and a slider that springs back to
// the middle (0.5) when let go.
class PointerDownCheck : public platform::Component {
public:
    static constexpr float kPressedScale = 0.9f;

    platform::Ref<platform::Button> button;  // on the same object, if any
    platform::Ref<platform::Slider> slider;  // on the same object, if any
    bool pressing = false;
    bool pressState = false;

    void Awake() override;
    void OnPointerDown(platform::PointerEvent& event) override;
    void OnPointerUp(platform::PointerEvent& event) override;

    void OnPress(bool isPressed);
};

}  // namespace brevlo
