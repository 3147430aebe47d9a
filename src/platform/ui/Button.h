#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

// A clickable control. Needs a Graphic on its object (or in targetGraphic, or on a
// child) to catch the pointer. A click is a pointer going down and coming up on this
// button (released over it, children included) while it is interactable; each click
// invokes onClick once. For hold-to-act controls (pedals) read isPressed().
class Button : public Selectable {
public:
    Event<> onClick;

    void OnPointerClick(PointerEvent& event) override;
};

}  // namespace platform
