#pragma once

#include <string>
#include <vector>

#include "platform/ui/GUIStyle.h"
#include "platform/ui/Rect.h"

namespace platform {

// Immediate-mode labels for OnGUI hooks. Calls are recorded into this frame's list;
// the renderer takes the list after World::RunOnGUI and draws it over everything
// (the 3-D view and every canvas), in call order.
class GUI {
public:
    struct LabelCall {
        Rect screenRect;  // pixels, y down from the top-left
        std::string text;
        GUIStyle style;
    };

    static void Label(const Rect& screenRectPx, std::string text, const GUIStyle& style = {});
    // Hands over and empties the list.
    static std::vector<LabelCall> TakeFrameLabels();
    static const std::vector<LabelCall>& FrameLabels();
    static void Clear();
};

}  // namespace platform
