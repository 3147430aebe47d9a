#include "platform/ui/Button.h"

#include "platform/audio/SoundEffects.h"

namespace platform {

void Button::Press() {
    if (!IsInteractable()) return;
    if (clickSound) SoundEffects::Click();
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEvent&) { Press(); }

}  // namespace platform
