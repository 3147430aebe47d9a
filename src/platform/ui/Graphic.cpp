/*
 * Answers colour, hit-test and rect queries from the current state of the object, its CanvasGroups
 * and its canvas; these methods cache nothing.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace platform {

float Graphic::GroupAlpha() const { return CanvasGroup::AlphaOf(gameObject()); }

Color Graphic::DisplayColor() const {
    // Alphas multiply: 0.8 in color, 0.5 in tint and 0.5 from the groups draw at 0.2.
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * GroupAlpha()};
}

bool Graphic::IsRaycastable() const {
    return raycastTarget && isActiveAndEnabled() && canvas() != nullptr &&
           !CanvasGroup::LetsPointersThrough(gameObject());
}

bool Graphic::ContainsScreenPoint(Vec2 screenPx) const { return ScreenRect().Contains(screenPx); }

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Rect Graphic::ScreenRect() const {
    if (const RectTransform* rt = rectTransform()) return rt->ScreenRect();
    // FrameOf then yields the nearest parent frame in canvas units, hence the conversion to screen
    // pixels.
    return Canvas::CanvasToScreen(RectTransform::FrameOf(gameObject()).Drawn());
}

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

}  // namespace platform
