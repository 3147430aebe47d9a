#include "platform/vehicle/OnScreenPedal.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Selectable.h"

namespace platform {

void OnScreenPedal::Update() { UpdatePedal(); }

void OnScreenPedal::UpdatePedal() {
    const Selectable* selectable = gameObject().GetComponent<Selectable>();
    const bool interactable = !selectable || selectable->IsInteractable();
    pressing = interactable && (scriptHeld_ || (selectable ? selectable->isPressed() : pointerHeld_));
    if (!interactable) {
        input = 0;
    } else {
        const float dt = Time::unscaledDeltaTime();
        const float up = rampUpSeconds > 0 ? dt / rampUpSeconds : 1.0f;
        const float down = rampDownSeconds > 0 ? dt / rampDownSeconds : 1.0f;
        input = pressing ? input + up : input - down;
    }
    input = std::clamp(input, 0.0f, 1.0f);
    if (pressState && pressing != shrunk_) {
        shrunk_ = pressing;
        transform().localScale = pressing ? Vec3(0.9f, 0.9f, 1) : Vec3(1, 1, 1);
    }
}

void OnScreenPedal::OnDisable() {
    pointerHeld_ = false;
    pressing = false;
    input = 0;
    if (shrunk_) {
        shrunk_ = false;
        transform().localScale = Vec3(1, 1, 1);
    }
}

void OnScreenPedal::OnPointerDown(PointerEvent&) { pointerHeld_ = true; }
void OnScreenPedal::OnPointerUp(PointerEvent&) { pointerHeld_ = false; }

}  // namespace platform
