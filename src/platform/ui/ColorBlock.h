#pragma once

#include "platform/math/Math.h"

namespace platform {

// The tint a Button or Slider gives its target graphic in each state.
struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};  // mouse over it
    Color pressed{0.78f, 0.78f, 0.78f, 1};      // held by any pointer
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};  // not interactable
};

}  // namespace platform
