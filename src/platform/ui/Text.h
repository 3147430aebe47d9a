#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace platform {

// A text label drawn in its rect with the UI font, coloured by Graphic::color.
class Text : public Graphic {
public:
    std::string text;  // UTF-8; '\n' breaks lines
    float fontSize = 28;  // canvas units (line height before lineSpacing)
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Break lines at word boundaries to fit the rect width; otherwise lines overflow.
    bool wrap = true;
    float lineSpacing = 1;  // multiple of fontSize between baselines

    // A ring drawn around each glyph, for legibility over the 3-D view.
    bool outline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 2;  // canvas units

    // A copy of the text drawn behind it, offset (canvas units, y up).
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{2, -2};
};

}  // namespace platform
