#include "platform/ui/Button.h"

namespace platform {

void Button::OnPointerClick(PointerEvent&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace platform
