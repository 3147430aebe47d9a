#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;

// What a component's OnPointerDown / OnPointerUp / OnPointerClick / OnDrag receives.
// Positions are screen pixels, y down from the top-left corner.
struct PointerEvent {
    int pointerId = -1;        // -1 the mouse, 0.. each touch finger
    Vec2 position{0, 0};       // where the pointer is now
    Vec2 delta{0, 0};          // movement since the previous event of this pointer
    Vec2 pressPosition{0, 0};  // where it went down
    // The object that took the press (the handler object, see EventSystem).
    Ref<SceneObject> pressed;
    // The topmost hit under the pointer now (may be empty, or a child of `pressed`).
    Ref<SceneObject> current;
};

}  // namespace platform
