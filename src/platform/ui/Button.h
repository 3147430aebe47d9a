#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

// A clickable control. Needs a Graphic on its object (or in targetGraphic, or on a
// child) to catch the pointer. A click is a pointer going down and coming up on this
// button (released over it, children included) while it is interactable; each click
// invokes onClick once, and the press is heard as the UI's click. For hold-to-act
// controls (pedals) read isPressed(), and turn clickSound off.
class Button : public Selectable {
public:
    Event<> onClick;
    bool clickSound = true;
    // The button the Return key presses while it is the topmost one shown with this
    // flag (a mission panel's start, a card's main action).
    bool isDefault = false;

    // Active, interactable and not scaled to nothing: a player can see and press it.
    bool IsShown() const;

    // A click from any source (pointer, keyboard, a scripted player): when interactable,
    // plays the click and invokes onClick; otherwise does nothing.
    void Press();

    void OnPointerClick(PointerEvent& event) override;
};

}  // namespace platform
