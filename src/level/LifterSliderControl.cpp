/*
 * Turns a held slider into lifter movement, and falls back to the pedal's own update where there
 * is no slider. The pointer handlers only record the press and the shrink; Update reads that flag
 * each frame, settles the slider's value and from it drives the director's animator and the lifter
 * sound. Without a director or an animator the sound still follows the slider.
 */
#include "level/LifterSliderControl.h"

#include <algorithm>

#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/render/Animator.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace brevlo {

void LifterSliderControl::Awake() {
    button_ = gameObject().GetComponent<platform::Button>();
    slider_ = gameObject().GetComponent<platform::Slider>();
}

void LifterSliderControl::Update() {
    platform::Button* button = button_.Get();
    if (button && !button->interactable) {
        pressing = false;
        input = 0;
        return;
    }
    platform::Slider* slider = slider_.Get();
    if (!slider) {
        UpdatePedal();
        return;
    }
    if (!slider->interactable) {
        pressing = false;
        input = 0;
        slider->SetValue(0);
        return;
    }
    // The slider's own value counts only while pressed. Let go at 0.9, it gives 0.5 here, which
    // lies between the two limits and so stops the lifter in this same update.
    const float v = pressing ? slider->value() : 0.5f;
    input = v;
    slider->SetValue(v);

    const float value = slider->value();
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    platform::Animator* animator = director ? director->lifterAnimator.Get() : nullptr;
    // Both limits are strict, so exactly 0.6 or 0.4 still counts as the middle. At 0.7 Speed is 1,
    // at 0.2 it is -1.
    if (value > kUpAbove || value < kDownBelow) {
        if (animator) {
            animator->SetEnabled(true);
            animator->SetFloat("Speed", value > kUpAbove ? 1.0f : -1.0f);
        }
        LevelKit::PlaySoundIfIdle("LifterSound");
    } else {
        if (animator) animator->SetEnabled(false);
        LevelKit::StopSound("LifterSound");
    }
    input = std::clamp(input, 0.0f, 1.0f);
}

void LifterSliderControl::OnPointerDown(platform::PointerEvent& event) {
    OnScreenPedal::OnPointerDown(event);
    // Set after the base handler, so that this value stands whatever the base did with the flag.
    pressing = true;
    if (pressState) transform().SetLocalScale({kPressedScale, kPressedScale, 1});
}

void LifterSliderControl::OnPointerUp(platform::PointerEvent& event) {
    OnScreenPedal::OnPointerUp(event);
    pressing = false;
    if (pressState) transform().SetLocalScale({1, 1, 1});
}

}  // namespace brevlo
