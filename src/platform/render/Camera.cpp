#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderTexture.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {
bool CanBeMain(const Camera& c) {
    return c.isActiveAndEnabled() && !c.gameObject().isDestroyed() && c.gameObject().CompareTag("MainCamera");
}

// The last answer, and what it was found from: the camera registry's version (cameras
// coming, going, being enabled or disabled, the hierarchy's order changing) and the
// world's tag version. Only those can put another camera ahead of the cached one, and
// the cached one is checked on every call, since its own destroy changes neither.
struct MainCache {
    uint64_t cameras = 0;
    uint64_t tags = 0;
    const World* world = nullptr;
    Ref<Camera> camera;
};
MainCache gMain;
}  // namespace

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    ComponentRegistry& cameras = world->Registry<Camera>();
    const uint64_t version = cameras.Version();
    if (gMain.world == world && gMain.cameras == version && gMain.tags == world->tagVersion()) {
        Camera* cached = gMain.camera.Get();
        if (!cached || CanBeMain(*cached)) return cached;
    }
    // The first camera in hierarchy order on an object tagged "MainCamera".
    Camera* found = nullptr;
    for (Component* c : cameras.Members()) {
        if (CanBeMain(*static_cast<Camera*>(c))) {
            found = static_cast<Camera*>(c);
            break;
        }
    }
    gMain = {version, world->tagVersion(), world, Ref<Camera>(found)};
    return found;
}

int Camera::pixelWidth() const {
    const int full = targetTexture ? targetTexture->width() : Screen::width();
    return std::max(1, static_cast<int>(std::lround(full * rect.width)));
}

int Camera::pixelHeight() const {
    const int full = targetTexture ? targetTexture->height() : Screen::height();
    return std::max(1, static_cast<int>(std::lround(full * rect.height)));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

float Camera::drawnFieldOfView() const {
    // By the screen's shape, not the camera's rect, so insets and views drawn into
    // textures keep their look on every screen of 4:3 and wider, as the UI does.
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0 || w * 3 >= h * 4) return fieldOfView;
    const float widen = (4.0f / 3.0f) * static_cast<float>(h) / static_cast<float>(w);
    const float half = std::atan(std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f) * widen);
    return std::min(glm::degrees(2.0f * half), 150.0f);
}

Mat4 Camera::ViewMatrix() const {
    const Vec3 pos = transform().position();
    const Quat rot = transform().rotation();
    const Mat4 worldToCamera = glm::mat4_cast(glm::conjugate(rot)) * glm::translate(Mat4(1.0f), -pos);
    // The camera looks along +z in the world's left-handed frame; GL looks along -z.
    return glm::scale(Mat4(1.0f), Vec3{1, 1, -1}) * worldToCamera;
}

Mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(aspect()); }

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * aspectRatio, h * aspectRatio, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(drawnFieldOfView()), aspectRatio, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const float fullW = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float fullH = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    return {(rect.x + v.x * rect.width) * fullW, (1.0f - (rect.y + v.y * rect.height)) * fullH, v.z};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const Vec2 ndc = viewport * 2.0f - 1.0f;
    Vec4 nearPoint = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farPoint = inv * Vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = Vec3(nearPoint);
    ray.direction = glm::normalize(Vec3(farPoint) - Vec3(nearPoint));
    return ray;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const float fullW = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float fullH = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    const Vec2 viewport{(screen.x / fullW - rect.x) / rect.width, ((1.0f - screen.y / fullH) - rect.y) / rect.height};
    return ViewportPointToRay(viewport);
}

}  // namespace platform
