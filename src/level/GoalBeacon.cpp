/*
 * Keeps the goal's column in view, frame by frame. LateUpdate first derives the opacity from the
 * player's flat distance to the foot; if anything shows and the chase camera is active,
 * DrawnWithin gives the usable range and PlaceFor the centre and scale. Placement always starts
 * from the foot, so adjustments never build up.
 */
#include "level/GoalBeacon.h"

#include <algorithm>
#include <cmath>

#include "level/Tovo03GamePlay.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace brevlo {

using platform::Vec3;

GoalBeacon::Placement GoalBeacon::PlaceFor(const Vec3& foot, const Vec3& eye, float fieldOfViewDegrees,
                                           float drawnWithinMetres) const {
    Placement p{foot + Vec3{0, heightMetres * 0.5f, 0}, Vec3{1, 1, 1}};
    const float distance = glm::length(p.centre - eye);
    // Half the view's height at this distance is distance * tan(fov / 2), and the radius takes its
    // share of that. At 1000 m and 60 degrees, 0.012 gives about 6.9 m, so a 1.1 m radius is
    // widened some 6.3 times.
    const float leastRadius = leastScreenShare * distance * std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
    const float widen = std::max(1.0f, leastRadius / radiusMetres);
    p.scale = {widen, 1, widen};
    // Everything seen from the eye keeps its look when moved towards it and shrunk
    // by the same factor.
    const float reach = drawnWithinMetres * farPlaneShare - heightMetres * 0.5f;
    // Drawn within 600 m, an 80 m column has a reach of 510 - 40 = 470 m; at 940 m it is halved
    // and moved halfway to the eye. A reach of zero or less would collapse or mirror it, so it is
    // then left alone.
    if (distance > reach && reach > 0) {
        const float k = reach / distance;
        p.centre = eye + (p.centre - eye) * k;
        p.scale *= k;
    }
    return p;
}

float GoalBeacon::DrawnWithin(const platform::Camera& view) {
    // As the renderer culls: linear fog hides all beyond its end, and a shorter draw
    // distance setting cuts both that and the far plane.
    const float scale = platform::RenderQuality::DrawDistanceScale();
    // A scale above 1 leaves the far plane where it is but does push the fog's end out.
    float within = view.farClipPlane * std::min(scale, 1.0f);
    if (platform::RenderSettings::fog && platform::RenderSettings::fogMode == platform::FogMode::Linear)
        within = std::min(within, platform::RenderSettings::fogEndDistance * scale);
    return within;
}

void GoalBeacon::LateUpdate() {
    platform::SceneObject* model = column.Get();
    if (!model) return;
    const Vec3 foot = transform().position();
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    platform::SceneObject* player = director ? director->mainPlayer.Get() : nullptr;
    platform::SceneObject* chase = director ? director->mCam.Get() : nullptr;
    const platform::Camera* view =
        chase && chase->activeInHierarchy() ? chase->GetComponent<platform::Camera>() : nullptr;

    float alpha = opacity;
    if (player && player->activeInHierarchy()) {
        Vec3 flat = player->transform().position() - foot;
        flat.y = 0;
        // With the default distances the factor is 0 up to 14 m, 0.5 at 22 m and 1 from 30 m.
        alpha *= std::clamp((glm::length(flat) - hideWithinMetres) / fadeMetres, 0.0f, 1.0f);
    }
    // The initial -1 matches no real opacity, so the first frame always writes the material.
    if (alpha != shownOpacity_) {
        shownOpacity_ = alpha;
        model->SetActive(alpha > 0);
        if (auto* renderer = model->GetComponent<platform::MeshRenderer>())
            if (auto material = renderer->sharedMaterial()) material->SetColor("_Color", platform::Color{1, 1, 1, alpha});
    }
    if (alpha <= 0) return;

    platform::Transform& t = model->transform();
    if (!view) {
        // Another camera (the lifter's, a completion's shot) sees it as it stands.
        t.SetPosition(foot + Vec3{0, heightMetres * 0.5f, 0});
        t.SetLocalScale({1, 1, 1});
        return;
    }
    const Placement p = PlaceFor(foot, view->transform().position(), view->drawnFieldOfView(), DrawnWithin(*view));
    t.SetPosition(p.centre);
    t.SetLocalScale(p.scale);

}

}  // namespace brevlo
