#pragma once

#include <cstdint>
#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class Material;
class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Part of the target in 0..1 units, from the bottom-left corner.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its object's forward (+z) axis. Every active, enabled camera draws each
// frame, in increasing `depth`; one with a targetTexture draws into it instead of the
// screen (the minimap), before the screen cameras.
class Camera : public Component {
public:
    using RegisteredAs = Camera;  // the renderer finds them in the world's registry

    float fieldOfView = 60.0f;  // vertical, degrees, on screens of 4:3 and wider
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color::Hex(0x31415A);
    ViewportRect rect;
    std::shared_ptr<RenderTexture> targetTexture;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, metres
    // An orthographic camera draws every renderer as if it stood this far off (metres),
    // choosing their stand-ins by it; 0 draws every mesh in full. A perspective camera
    // uses each renderer's true distance.
    float standInDistance = 0;
    // Meshes whose bounding sphere would come out smaller than this radius (pixels) are
    // not drawn: a speck of a pixel or two flickers more than it shows, and each draw
    // costs as much as hundreds of triangles on a software rasterizer. 0 draws all.
    float minPixelRadius = 0;
    // Layers drawn: bit n set draws objects whose layer is n.
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Overrides RenderSettings::skybox for this camera when set.
    std::shared_ptr<Material> skybox;
    // Whether this camera's view shows sun shadows. Off suits small views such as a
    // minimap, and lets them draw while the shadow map is still being made.
    bool renderShadows = true;

    // The first active, enabled camera on an object tagged "MainCamera", or null.
    static Camera* main();

    // Pixels of the area this camera draws into: its rect of the target texture, or of
    // the screen (Screen::width() x Screen::height()).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // The vertical field of view the camera draws with, degrees: fieldOfView, except in
    // a window narrower than 4:3 (a desktop window resized to a square or to portrait),
    // where it opens up so the view still spans as much of the world across as at 4:3
    // rather than narrowing to a slit.
    float drawnFieldOfView() const;

    // Right-handed GL view (the world's z flipped) and projection.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ProjectionMatrix(float aspectRatio) const;

    // x, y in 0..1 of the viewport (bottom-left origin), z in metres in front.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    // x, y in screen pixels, y down from the top-left corner as input and Screen use;
    // z in metres in front.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    Ray ScreenPointToRay(Vec2 screenPixels) const;
};

}  // namespace platform
