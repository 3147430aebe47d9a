/*
 * Tracks which pointers press a control and turns that state into the tint of its target graphic.
 * The pointer hooks edit pressing_ and hovered_ and then call RefreshTint; LateUpdate calls it
 * again so that a change of interactable or of a CanvasGroup shows without a pointer event. A
 * press is recorded only while the control is interactable, but an up removes it regardless.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvent.h"

namespace platform {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

bool Selectable::HeldByPointer() const {
    // One pointer is enough: with two fingers down and one slid off, the control stays held.
    return std::any_of(pressing_.begin(), pressing_.end(),
                       [this](const Press& p) { return p.over || KeepsPointerOffIt(); });
}

bool Selectable::isPressed() const { return IsInteractable() && HeldByPointer(); }

void Selectable::Awake() { RefreshTint(); }

void Selectable::OnDisable() {
    // A hidden control cannot be held: the up of its pointers will never reach it.
    pressing_.clear();
    hovered_ = false;
    heldElsewhere_ = false;
    if (Graphic* g = ResolveTarget()) g->tint = colors.normal;
}

void Selectable::LateUpdate() { RefreshTint(); }

namespace {

// Walks up from the candidate, so a hit on a child graphic counts as this control; a null
// candidate (nothing hit) gives false.
bool IsSelfOrChild(const SceneObject* candidate, const SceneObject& self) {
    for (const Transform* t = candidate ? &candidate->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &self) return true;
    return false;
}

}  // namespace

void Selectable::OnPointerDown(PointerEvent& event) {
    if (!IsInteractable()) return;
    const int id = event.pointerId;
    // At most one entry per pointer, even if its down arrives twice.
    if (std::none_of(pressing_.begin(), pressing_.end(), [id](const Press& p) { return p.pointerId == id; }))
        pressing_.push_back({id, true});
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEvent& event) {
    const int id = event.pointerId;
    std::erase_if(pressing_, [id](const Press& p) { return p.pointerId == id; });
    RefreshTint();
}

void Selectable::OnDrag(PointerEvent& event) {
    // The entry stays while the pointer is off the control, so sliding back on restores the
    // pressed state.
    for (Press& p : pressing_)
        if (p.pointerId == event.pointerId) p.over = IsSelfOrChild(event.current.Get(), gameObject());
    RefreshTint();
}

void Selectable::ShowHeld(bool held) {
    if (held == heldElsewhere_) return;
    heldElsewhere_ = held;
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
    // Order sets priority: disabled beats a press that is still recorded, and pressed beats hover.
    if (!IsInteractable()) g->tint = colors.disabled;
    else if (heldElsewhere_ || HeldByPointer()) g->tint = colors.pressed;
    else if (hovered_) g->tint = colors.highlighted;
    else g->tint = colors.normal;
}

}  // namespace platform
