#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;
class RectTransform;

// Something the renderer draws on a canvas, inside its object's RectTransform. Also
// what catches pointers: the event system raycasts against Graphics with
// raycastTarget set (an invisible hit area is a Graphic with alpha 0).
class Graphic : public Component {
public:
    using RegisteredAs = Graphic;  // the renderer and the UI find them in the world's registry

    Color color = Color::White();
    // Set by a Button / Slider for its press and hover states; the renderer multiplies
    // it into `color`. Never changes `color` itself.
    Color tint = Color::White();
    bool raycastTarget = true;

    // Product of the alphas of every enabled CanvasGroup on this object and its parents.
    float GroupAlpha() const;
    // color * tint, with alpha also multiplied by GroupAlpha(): what the renderer draws.
    Color DisplayColor() const;
    float EffectiveAlpha() const { return DisplayColor().a; }

    // Active, enabled, raycastTarget, under a canvas, and no CanvasGroup up the chain
    // lets pointers through (see CanvasGroup for the rule).
    bool IsRaycastable() const;
    // The drawn rect contains the point (screen pixels); an empty rect contains nothing.
    bool ContainsScreenPoint(Vec2 screenPx) const;

    // The object's RectTransform, or null (then the graphic fills its parent's rect).
    RectTransform* rectTransform() const;
    Rect ScreenRect() const;
    Canvas* canvas() const;
};

}  // namespace platform
