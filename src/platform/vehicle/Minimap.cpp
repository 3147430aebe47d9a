#include "platform/vehicle/Minimap.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {

// A white arrow pointing up (pixel rows run bottom to top) on a clear background.
std::shared_ptr<Texture> ArrowTexture(int size) {
    auto texture = std::make_shared<Texture>(size, size, Color::Clear());
    texture->name = "MinimapArrow";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size - 0.5f;  // -0.5 .. 0.5, right positive
            const float v = (y + 0.5f) / size;         // 0 bottom .. 1 top
            // A head from the tip down to a notch: wide at the bottom, pointed at the top.
            const float halfWidth = 0.45f * (1.0f - v);
            const bool inHead = v > 0.05f && std::abs(u) < halfWidth;
            const bool inNotch = v < 0.35f && std::abs(u) < (0.35f - v) * 0.9f;
            if (inHead && !inNotch) texture->SetPixel(x, y, Color::White());
        }
    }
    texture->filter = TextureFilter::Bilinear;
    texture->wrap = TextureWrap::Clamp;
    texture->Apply();
    return texture;
}

}  // namespace

void Minimap::SetTarget(Ref<SceneObject> tracked) { target = tracked; }

void Minimap::LateUpdate() {
    SceneObject* followed = target.Get();
    Camera* camera = mapCamera.Get();
    if (!followed || !camera) return;
    const Transform& t = followed->transform();
    Vec3 heading = t.forward();
    heading.y = 0;
    if (!rotateWithTarget || glm::length(heading) < 1e-4f) heading = kForward;
    camera->orthographic = true;
    camera->orthographicSize = viewRadius;
    Transform& c = camera->transform();
    c.SetPosition(t.position() + Vec3(0, height, 0));
    // Looking down with the target's heading as the picture's up.
    c.SetRotation(LookRotation(Vec3(0, -1, 0), glm::normalize(heading)));
}

Minimap& Minimap::Create(World& world, SceneObject& uiParent, const std::string& name, Vec2 anchor, Vec2 position,
                         float size, int texturePixels) {
    World::BuildScope scope(world);
    SceneObject& cameraObject = world.CreateObject(name + "Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    auto texture = std::make_shared<RenderTexture>(texturePixels, texturePixels);
    camera.targetTexture = texture;
    camera.orthographic = true;
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::Hex(0x2D4A2B);
    camera.depth = -10;
    camera.nearClipPlane = 1.0f;
    camera.farClipPlane = 400.0f;
    // A picture a few hundred pixels across: the map's coarse stand-ins look the same,
    // and wheels and cones would be specks.
    camera.standInDistance = 180.0f;
    camera.minPixelRadius = 2.0f;

    SceneObject& root = world.CreateObject(name, &uiParent);
    root.AddComponent<RectTransform>().SetPoint(anchor, position, {size, size});
    auto& image = root.AddComponent<RawImage>();
    image.texture = texture;
    image.raycastTarget = false;  // the map never swallows a touch meant for the controls

    SceneObject& marker = world.CreateObject("PlayerMarker", &root);
    marker.AddComponent<RectTransform>().SetPoint({0.5f, 0.5f}, {0, 0}, {size * 0.12f, size * 0.12f});
    auto& arrow = marker.AddComponent<Image>();
    arrow.texture = ArrowTexture(32);
    arrow.color = Color::Hex(0xFCA311);
    arrow.raycastTarget = false;

    auto& map = root.AddComponent<Minimap>();
    map.mapCamera = Ref<Camera>(camera);
    map.viewRadius = 45.0f;
    camera.orthographicSize = map.viewRadius;
    return map;
}

}  // namespace platform
