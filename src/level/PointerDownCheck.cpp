/*
 * Tracks whether a control is held and gives it visible press feedback, with the button and slider
 * looked up once in Awake.
 */
#include "level/PointerDownCheck.h"

#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace brevlo {

void PointerDownCheck::Awake() {
    button = gameObject().GetComponent<platform::Button>();
    slider = gameObject().GetComponent<platform::Slider>();
}

void PointerDownCheck::OnPointerDown(platform::PointerEvent&) {
    pressing = true;
    if (pressState) transform().SetLocalScale({kPressedScale, kPressedScale, 1});
}

void PointerDownCheck::OnPointerUp(platform::PointerEvent&) {
    pressing = false;
    if (pressState) transform().SetLocalScale({1, 1, 1});
    // Recentres whether or not pressState is set.
    if (platform::Slider* s = slider.Get()) s->SetValue(0.5f);
}

// Changes the flag alone; scale and slider stay as they are.
void PointerDownCheck::OnPress(bool isPressed) { pressing = isPressed; }

}  // namespace brevlo
