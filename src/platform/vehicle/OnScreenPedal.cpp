/*
 * Each Update settles whether the control is held, ramps input by the frame's time and then moves
 * the face. Holds from a script or a pointer drive input, while heldElsewhere_ reaches only the
 * look. Disabling resets input and face together.
 */
#include "platform/vehicle/OnScreenPedal.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Selectable.h"

namespace platform {

void OnScreenPedal::Update() { UpdatePedal(); }

Selectable* OnScreenPedal::OwnSelectable() {
    // Looked up on first use rather than in Awake: a scene may add the button after
    // the pedal.
    if (!lookedUp_) {
        // Set even when nothing is found, so a Selectable added after this first lookup is not
        // picked up here.
        lookedUp_ = true;
        selectable_ = gameObject().GetComponent<Selectable>();
    }
    return selectable_.Get();
}

void OnScreenPedal::UpdatePedal() {
    const Selectable* selectable = OwnSelectable();
    const bool interactable = !selectable || selectable->IsInteractable();
    // With a Selectable present its isPressed() decides and pointerHeld_ is ignored; a script hold
    // counts either way, but not while the control is non-interactable.
    pressing = interactable && (scriptHeld_ || (selectable ? selectable->isPressed() : pointerHeld_));
    if (!interactable) {
        input = 0;
    } else {
        const float dt = Time::unscaledDeltaTime();
        // A frame of 0.02 s with a 0.2 s ramp moves input by 0.1; a ramp of zero or less takes the
        // full step at once.
        const float up = rampUpSeconds > 0 ? dt / rampUpSeconds : 1.0f;
        const float down = rampDownSeconds > 0 ? dt / rampDownSeconds : 1.0f;
        input = pressing ? input + up : input - down;
    }
    input = std::clamp(input, 0.0f, 1.0f);
    UpdateFace(interactable && (pressing || heldElsewhere_));
}

void OnScreenPedal::ShowHeld(bool held) {
    heldElsewhere_ = held;
    if (Selectable* selectable = OwnSelectable()) selectable->ShowHeld(held);
}

bool OnScreenPedal::looksPressed() const {
    const Selectable* selectable = gameObject().GetComponent<Selectable>();
    if (selectable && !selectable->IsInteractable()) return false;
    return pressing || heldElsewhere_ || (selectable && selectable->looksPressed());
}

void OnScreenPedal::UpdateFace(bool held) {
    const float wanted = held ? 1.0f : 0.0f;
    // Exact comparison is enough because the clamp below lands on exactly 0 or 1.
    if (depth_ == wanted) return;
    const float dt = Time::unscaledDeltaTime();
    const float step = wanted > depth_ ? dt / kPressInSeconds : -dt / kSpringBackSeconds;
    depth_ = std::clamp(depth_ + step, 0.0f, 1.0f);
    if (!pressState) return;
    SceneObject* sinking = face.Get();
    Transform& t = sinking ? sinking->transform() : transform();
    const float s = 1.0f - (1.0f - kPressedScale) * depth_;
    t.SetLocalScale({s, s, 1});
}

// scriptHeld_ is not cleared, so a script's hold counts again at the next Update.
void OnScreenPedal::OnDisable() {
    pointerHeld_ = false;
    heldElsewhere_ = false;
    pressing = false;
    input = 0;
    if (depth_ > 0) {
        // Hidden mid-press: it comes back at rest, not sunk.
        depth_ = 0;
        if (pressState) {
            SceneObject* sinking = face.Get();
            (sinking ? sinking->transform() : transform()).SetLocalScale({1, 1, 1});
        }
    }
}

void OnScreenPedal::OnPointerDown(PointerEvent&) { pointerHeld_ = true; }
void OnScreenPedal::OnPointerUp(PointerEvent&) { pointerHeld_ = false; }

}  // namespace platform
