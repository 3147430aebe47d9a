#pragma once

#include <memory>

#include "platform/ui/Graphic.h"

namespace platform {

class Texture;  // defined by the renderer (platform/render/Texture.h)

// A textured or flat-coloured rectangle, optionally filled in part (progress bars,
// radial timers). Without a texture the renderer draws `color` as a rounded rectangle
// with `cornerRadius`.
class Image : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    // Meaning of fillOrigin per method. Horizontal: 0 left, 1 right. Vertical: 0
    // bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    std::shared_ptr<Texture> texture;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    // Radial fills sweep clockwise from the origin when set, else counter-clockwise.
    bool fillClockwise = true;
    // Keep the texture's aspect ratio inside the rect (letterboxed, centred).
    bool preserveAspect = false;
    // Rounded corners in canvas units; 0 draws a sharp rectangle. The renderer clamps it
    // to half the shorter side.
    float cornerRadius = 0;

    // 0..1; every write clamps. Only drawn partially when fillMethod is not None.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

}  // namespace platform
