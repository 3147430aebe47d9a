#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace platform {

namespace {

constexpr float kRadToDeg = 57.2957795f;

float HeadingOf(const Quat& rotation) {
    const Vec3 f = rotation * kForward;
    return std::atan2(f.x, f.z) * kRadToDeg;
}

// Share of the remaining distance to close in dt at `rate`, the same whatever the frame rate.
float Approach(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

}  // namespace

std::vector<VehicleCamera::View> VehicleCamera::DefaultViews() {
    View near;
    View far;
    far.offset = {0, 5.5f, -11.0f};
    far.lookAt = {0, 0.5f, 3.0f};
    far.fieldOfView = 55.0f;
    View top;
    top.offset = {0, 28.0f, 0};
    top.lookAt = {0, 0, 0};
    top.topDown = true;
    top.followRate = 10.0f;
    top.headingRate = 3.0f;
    View bonnet;
    bonnet.offset = {0, 1.45f, 0.6f};
    bonnet.lookAt = {0, 1.2f, 12.0f};
    bonnet.fieldOfView = 70.0f;
    bonnet.rigid = true;
    return {near, far, top, bonnet};
}

void VehicleCamera::NextView() { SetView(viewIndex + 1); }

void VehicleCamera::SetView(int index) {
    if (views.empty()) return;
    const int n = static_cast<int>(views.size());
    viewIndex = ((index % n) + n) % n;
    Snap();
}

void VehicleCamera::Snap() { Place(0, true); }

void VehicleCamera::Start() { Snap(); }

void VehicleCamera::LateUpdate() { Place(Time::deltaTime(), false); }

Vec3 VehicleCamera::ClearSpot(const Vec3& pivot, const Vec3& spot, float dt, bool snap) {
    PhysicsWorld* physics = PhysicsWorld::CurrentOrNull();
    const Vec3 arm = spot - pivot;
    const float length = glm::length(arm);
    if (!physics || length < 1e-3f) return spot;
    const Vec3 direction = arm / length;
    const SceneObject* followed = target.Get();
    const Rigidbody* own = followed ? followed->GetComponent<Rigidbody>() : nullptr;
    float free = length;
    float from = 0;
    // A few steps at most: each skips one stretch of the target's own body.
    for (int i = 0; i < 4; ++i) {
        const std::optional<RaycastHit> hit = physics->Raycast(pivot + direction * from, direction, length - from + clearance);
        if (!hit) break;
        if (own && hit->rigidbody.Get() == own) {
            from += hit->distance + 0.05f;
            continue;
        }
        free = std::max(shortestArm, from + hit->distance - clearance);
        break;
    }
    free = std::min(free, length);
    // In at once (nothing may show in front of the target), out gently.
    arm_ = snap || arm_ < 0 || free < arm_ ? free : arm_ + (free - arm_) * Approach(armOutRate, dt);
    return pivot + direction * std::min(arm_, length);
}

void VehicleCamera::Place(float dt, bool snap) {
    SceneObject* followed = target.Get();
    if (!followed || views.empty()) return;
    viewIndex = std::clamp(viewIndex, 0, static_cast<int>(views.size()) - 1);
    const View& view = views[viewIndex];
    const Transform& t = followed->transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    Transform& self = transform();
    if (Camera* camera = gameObject().GetComponent<Camera>()) camera->fieldOfView = view.fieldOfView;

    if (view.rigid) {
        self.SetPosition(pos + rot * view.offset);
        self.SetRotation(LookRotation(rot * (view.lookAt - view.offset), rot * kUp));
        heading_ = HeadingOf(rot);
        placed_ = true;
        return;
    }

    const float targetHeading = HeadingOf(rot);
    snap = snap || !placed_ || glm::length(self.position() - pos) > snapDistance + glm::length(view.offset);
    heading_ = snap ? targetHeading : heading_ + DeltaAngle(heading_, targetHeading) * Approach(view.headingRate, dt);
    const Quat yaw = AngleAxisDegrees(heading_, kUp);
    const Vec3 wanted = pos + yaw * view.offset;
    const Vec3 smoothed = snap ? wanted : Lerp(self.position(), wanted, Approach(view.followRate, dt));
    const Vec3 pivot = pos + kUp * std::max(view.lookAt.y, 1.0f);
    const Vec3 position = view.topDown ? smoothed : ClearSpot(pivot, smoothed, dt, snap);
    self.SetPosition(position);
    if (view.topDown) {
        self.SetRotation(LookRotation(Vec3(0, -1, 0), yaw * kForward));
    } else {
        self.SetRotation(LookRotation(pos + yaw * view.lookAt - position, kUp));
    }
    placed_ = true;
}

}  // namespace platform
