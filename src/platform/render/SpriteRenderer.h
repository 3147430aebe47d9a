#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class Texture;

// A textured quad tinted by `color`, unlit and alpha-blended. Flat: in the object's xy
// plane, its front facing the object's -z (towards a camera looking along +z).
// Billboard: always faces the camera, keeping the object's position and scale.
class SpriteRenderer : public Component {
public:
    using RegisteredAs = SpriteRenderer;  // the renderer finds them in the world's registry

    std::shared_ptr<Texture> texture;  // null: a plain quad of `color`
    Color color = Color::White();
    Vec2 size{1, 1};       // metres, before the object's scale
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the quad that sits at the object's position
    bool billboard = false;
    bool flipX = false;
    bool flipY = false;
    // Among sprites, higher draws later (on top) at equal distance.
    int sortingOrder = 0;
};

}  // namespace platform
