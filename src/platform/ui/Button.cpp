/*
 * Sends pointer clicks and direct calls through one press, which plays its sound before the
 * listeners run.
 */
#include "platform/ui/Button.h"

#include "platform/audio/SoundEffects.h"
#include "platform/scene/Transform.h"

namespace platform {

void Button::Press() {
    if (!IsInteractable()) return;
    if (clickSound) SoundEffects::Click();
    onClick.Invoke();
}

bool Button::IsShown() const {
    if (!IsInteractable()) return false;
    // The scale includes the parents', so a panel scaled to zero hides its buttons too.
    const Vec3 scale = transform().lossyScale();
    return scale.x != 0 && scale.y != 0;
}

void Button::OnPointerClick(PointerEvent&) { Press(); }

}  // namespace platform
