#include "level/OutcomeBackdrop.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Screen.h"

namespace brevlo {

using platform::Vec3;

void OutcomeBackdrop::Awake() {
    if (auto* camera = gameObject().GetComponent<platform::Camera>()) camera->SetEnabled(false);
}

bool OutcomeBackdrop::FrameSubject(const platform::SceneObject& subject, Vec3& eye, platform::Quat& rotation) {
    platform::PhysicsWorld* physics = platform::PhysicsWorld::CurrentOrNull();
    if (!physics) return false;
    const platform::Transform& t = subject.transform();
    const platform::Rigidbody* own = subject.GetComponent<platform::Rigidbody>();
    const Vec3 focus = t.position() + Vec3{0, 1.0f, 0};
    const Vec3 ahead = t.forward();
    const float heading = glm::degrees(std::atan2(ahead.x, ahead.z));
    // Behind and above first, as the chase camera stood; low and far behind, out of the
    // open end of the truck a car stands in; round the sides; then higher and further,
    // over what hems the vehicle in.
    struct Spot {
        float aroundDegrees, backMetres, upMetres;
    };
    constexpr Spot kSpots[] = {{0, 11, 6},    {0, 16, 2.5f}, {35, 11, 6},   {-35, 11, 6},  {90, 11, 6},
                               {-90, 11, 6},  {180, 11, 6},  {0, 18, 12},   {90, 18, 12},
                               {-90, 18, 12}, {180, 18, 12}, {45, 24, 18},  {-45, 24, 18}};
    for (const Spot& spot : kSpots) {
        const Vec3 offset = platform::AngleAxisDegrees(heading + spot.aroundDegrees, platform::kUp) *
                            Vec3{0, spot.upMetres, -spot.backMetres};
        const float length = glm::length(offset);
        const Vec3 direction = offset / length;
        bool clear = true;
        float from = 0;
        // Through the vehicle's own body, a stretch at a time.
        for (int i = 0; i < 4 && clear; ++i) {
            const auto hit = physics->Raycast(focus + direction * from, direction, length - from);
            if (!hit) break;
            if (own && hit->rigidbody.Get() == own) {
                from += hit->distance + 0.05f;
                continue;
            }
            clear = false;
        }
        if (!clear) continue;
        eye = focus + offset;
        rotation = platform::LookRotation(focus - eye, platform::kUp);
        return true;
    }
    // Walled in all round (parked under a deck): the scene from high above still reads,
    // where a close-up of the view on the screen would not.
    eye = focus + platform::AngleAxisDegrees(heading, platform::kUp) * Vec3{0, 30, -22};
    rotation = platform::LookRotation(focus - eye, platform::kUp);
    return false;
}

void OutcomeBackdrop::Capture(const platform::Camera& view, const platform::SceneObject* subject) {
    auto* camera = gameObject().GetComponent<platform::Camera>();
    platform::RawImage* image = picture.Get();
    if (!camera || !image) return;
    const platform::Transform& from = view.transform();
    Vec3 eye = from.position();
    platform::Quat rotation = from.rotation();
    if (subject) FrameSubject(*subject, eye, rotation);
    transform().SetPosition(eye);
    transform().SetRotation(rotation);
    camera->fieldOfView = view.fieldOfView;
    camera->nearClipPlane = view.nearClipPlane;
    camera->farClipPlane = view.farClipPlane;
    camera->minPixelRadius = view.minPixelRadius;
    // Half the screen's pixels: the picture lies under a dark shade and a card, where
    // its softness does not show, and it costs a quarter of a full frame.
    const int width = std::max(1, platform::Screen::width() / 2);
    const int height = std::max(1, platform::Screen::height() / 2);
    // A fresh target each time: a render texture shows its first picture at once.
    camera->targetTexture = std::make_shared<platform::RenderTexture>(width, height);
    camera->SetEnabled(true);
    image->texture = camera->targetTexture;
    image->gameObject().SetActive(true);
    StartCoroutine(StopAfterThisFrame());
}

platform::Sequence OutcomeBackdrop::StopAfterThisFrame() {
    co_await platform::EndOfFrame{};
    if (auto* camera = gameObject().GetComponent<platform::Camera>()) camera->SetEnabled(false);
}

}  // namespace brevlo
