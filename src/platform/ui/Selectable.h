#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/ColorBlock.h"

namespace platform {

class Graphic;

// The shared part of Button and Slider: the interactable switch, press and hover
// state, and the tint of the target graphic. The event system treats an object with
// an enabled Selectable as the handler of the pointer events that reach it (see
// EventSystem), whether or not it is interactable.
class Selectable : public Component {
public:
    bool interactable = true;
    ColorBlock colors;
    // The graphic that shows the state; empty means the first Graphic on this object.
    Ref<Graphic> targetGraphic;

    // interactable, active and enabled, and every CanvasGroup up the chain interactable.
    bool IsInteractable() const;
    // Held right now by at least one pointer that went down on it while it was
    // interactable, wherever that pointer is now (a finger may slide off a pedal and
    // keep it pressed). False while not interactable.
    bool isPressed() const;
    int pressingPointers() const { return static_cast<int>(pressing_.size()); }
    // The mouse is over it.
    bool isHovered() const { return hovered_; }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    // Mouse hover, sent by the event system to the handler under the mouse.
    virtual void OnPointerEnter(PointerEvent& event);
    virtual void OnPointerExit(PointerEvent& event);

    // Sets the target graphic's tint from the current state; runs on every state change
    // and each LateUpdate (to follow interactable and CanvasGroup changes).
    void RefreshTint();
    Graphic* ResolveTarget() const;

private:
    std::vector<int> pressing_;  // pointer ids holding it
    bool hovered_ = false;
};

}  // namespace platform
