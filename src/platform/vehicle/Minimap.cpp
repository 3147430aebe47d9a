#include "platform/vehicle/Minimap.h"

#include <algorithm>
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

namespace {

// The map picture's up: the target's heading over the ground, or the world's forward.
Vec3 MapUp(const Transform& t, bool rotateWithTarget) {
    Vec3 heading = t.forward();
    heading.y = 0;
    if (!rotateWithTarget || glm::length(heading) < 1e-4f) return kForward;
    return glm::normalize(heading);
}

}  // namespace

std::optional<Vec2> Minimap::GoalOnMap() const {
    const SceneObject* followed = target.Get();
    const SceneObject* aim = goal.Get();
    if (!followed || !aim || !aim->activeInHierarchy()) return std::nullopt;
    const Vec3 up = MapUp(followed->transform(), rotateWithTarget);
    // Looking straight down with `up` at the top, the picture's right is up turned a
    // quarter clockwise (seen from above).
    const Vec3 right{up.z, 0, -up.x};
    const Vec3 offset = aim->transform().position() - followed->transform().position();
    return Vec2{glm::dot(offset, right), glm::dot(offset, up)};
}

void Minimap::PlacePointer() {
    SceneObject* pointer = goalPointer.Get();
    if (!pointer) return;
    const std::optional<Vec2> at = GoalOnMap();
    const float edge = std::max(viewRadius - goalInsetMetres, 0.0f);
    const bool show = at && std::max(std::abs(at->x), std::abs(at->y)) > edge;
    if (show != pointing_) {
        pointer->SetActive(show);
        pointing_ = show;
        mapRect_ = gameObject().GetComponent<RectTransform>();
        pointerRect_ = pointer->GetComponent<RectTransform>();
    }
    if (!show) return;
    const RectTransform* map = mapRect_.Get();
    const float half = map ? map->Size().x / 2 : 0;
    // Out along the goal's direction to where that line meets the square's inset rim.
    const float reach = std::max(std::abs(at->x), std::abs(at->y));
    const Vec2 rim = *at / reach * (half * pointerAt);
    if (RectTransform* rt = pointerRect_.Get()) rt->anchoredPosition = rim;
    // The arrow points up at rest; UI turns are counter-clockwise.
    if (Transform* head = pointer->transform().childCount() > 0 ? pointer->transform().GetChild(0) : nullptr)
        head->SetLocalRotation(AngleAxisDegrees(glm::degrees(std::atan2(-at->x, at->y)), Vec3{0, 0, 1}));
}

void Minimap::LateUpdate() {
    PlacePointer();
    SceneObject* followed = target.Get();
    Camera* camera = mapCamera.Get();
    if (!followed || !camera) return;
    const Transform& t = followed->transform();
    const Vec3 heading = MapUp(t, rotateWithTarget);
    camera->orthographic = true;
    camera->orthographicSize = viewRadius;
    Transform& c = camera->transform();
    c.SetPosition(t.position() + Vec3(0, height, 0));
    // Looking down with the target's heading as the picture's up.
    c.SetRotation(LookRotation(Vec3(0, -1, 0), heading));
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

    // The goal's rim pointer: an arrow in the goal marker's colour on a dark disc, so
    // it reads over any ground; only the arrow turns.
    SceneObject& pointer = world.CreateObject("GoalPointer", &root);
    pointer.AddComponent<RectTransform>().SetPoint({0.5f, 0.5f}, {0, 0}, {size * 0.16f, size * 0.16f});
    auto& disc = pointer.AddComponent<Image>();
    disc.color = Color::Hex(0x14213d, 0.85f);
    disc.cornerRadius = size * 0.08f;
    disc.raycastTarget = false;
    SceneObject& head = world.CreateObject("Head", &pointer);
    head.AddComponent<RectTransform>().SetPoint({0.5f, 0.5f}, {0, 0}, {size * 0.11f, size * 0.11f});
    auto& headImage = head.AddComponent<Image>();
    headImage.texture = arrow.texture;
    headImage.color = Color::Hex(0xfca311);
    headImage.raycastTarget = false;
    pointer.SetActive(false);

    auto& map = root.AddComponent<Minimap>();
    map.goalPointer = Ref<SceneObject>(pointer);
    map.mapCamera = Ref<Camera>(camera);
    map.viewRadius = 45.0f;
    camera.orthographicSize = map.viewRadius;
    return map;
}

}  // namespace platform
