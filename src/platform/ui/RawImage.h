#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Texture;  // defined by the renderer (platform/render/Texture.h)

// A texture shown as is over the whole rect (the minimap's render target), sampled
// over uvRect: x, y = offset, z, w = size, in texture uv (0,0 bottom-left).
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Vec4 uvRect{0, 0, 1, 1};
};

}  // namespace platform
