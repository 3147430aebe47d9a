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
    // For controls that are held side by side (the pedals, the steering buttons): a
    // pointer that holds one of them and slides onto another such control hands its
    // press over, the first let go and the second pressed, as a thumb moves from the gas
    // to the brake without lifting. Never a click on either.
    bool takesSlidingPress = false;
    ColorBlock colors;
    // The graphic that shows the state; empty means the first Graphic on this object.
    Ref<Graphic> targetGraphic;

    // interactable, active and enabled, and every CanvasGroup up the chain interactable.
    bool IsInteractable() const;
    // Held right now by at least one pointer that went down on it while it was
    // interactable and is over it now: a thumb that slides off a pedal lets go of it,
    // and holds it again when it slides back. (A slider keeps its pointer wherever it
    // goes, see KeepsPointerOffIt.) False while not interactable.
    bool isPressed() const;
    // Pointers that went down on it and are still down, over it or not.
    int pressingPointers() const { return static_cast<int>(pressing_.size()); }
    // The mouse is over it.
    bool isHovered() const { return hovered_; }
    // Held by something that is not a pointer (a key, a gamepad, a driver): it shows
    // the pressed look, but that is no press, so isPressed() stays false and nothing
    // clicks. The holder sets it each frame it holds and clears it when it lets go.
    void ShowHeld(bool held);
    // What the player should see: pressed by a pointer or held in another way, while
    // interactable.
    bool looksPressed() const { return IsInteractable() && (heldElsewhere_ || HeldByPointer()); }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    // Mouse hover, sent by the event system to the handler under the mouse.
    virtual void OnPointerEnter(PointerEvent& event);
    virtual void OnPointerExit(PointerEvent& event);

    // Sets the target graphic's tint from the current state; runs on every state change
    // and each LateUpdate (to follow interactable and CanvasGroup changes).
    void RefreshTint();
    Graphic* ResolveTarget() const;

protected:
    // Whether a pointer that went down on it still holds it after sliding off.
    virtual bool KeepsPointerOffIt() const { return false; }

private:
    // isPressed() without the interactable test, for callers that made it already.
    bool HeldByPointer() const;

    struct Press {
        int pointerId;
        bool over;  // the pointer is over this object (or one of its children) now
    };
    std::vector<Press> pressing_;
    bool hovered_ = false;
    bool heldElsewhere_ = false;
};

}  // namespace platform
