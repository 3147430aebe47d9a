#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvent.h"

namespace platform {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

bool Selectable::isPressed() const { return !pressing_.empty() && IsInteractable(); }

void Selectable::Awake() { RefreshTint(); }

void Selectable::OnDisable() {
    // A hidden control cannot be held: the up of its pointers will never reach it.
    pressing_.clear();
    hovered_ = false;
    if (Graphic* g = ResolveTarget()) g->tint = colors.normal;
}

void Selectable::LateUpdate() { RefreshTint(); }

void Selectable::OnPointerDown(PointerEvent& event) {
    if (!IsInteractable()) return;
    if (std::find(pressing_.begin(), pressing_.end(), event.pointerId) == pressing_.end())
        pressing_.push_back(event.pointerId);
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEvent& event) {
    std::erase(pressing_, event.pointerId);
    RefreshTint();
}

void Selectable::OnPointerEnter(PointerEvent&) {
    hovered_ = true;
    RefreshTint();
}

void Selectable::OnPointerExit(PointerEvent&) {
    hovered_ = false;
    RefreshTint();
}

Graphic* Selectable::ResolveTarget() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Selectable::RefreshTint() {
    Graphic* g = ResolveTarget();
    if (!g) return;
    if (!IsInteractable()) g->tint = colors.disabled;
    else if (isPressed()) g->tint = colors.pressed;
    else if (hovered_) g->tint = colors.highlighted;
    else g->tint = colors.normal;
}

}  // namespace platform
