#pragma once

#include "platform/math/Math.h"
#include "platform/ui/TextAnchor.h"

namespace platform {

// Look of an immediate-mode label. Sizes are screen pixels (not canvas units).
struct GUIStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 14;
    Color textColor = Color::White();
};

}  // namespace platform
