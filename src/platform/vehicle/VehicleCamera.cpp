#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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

// Never quite straight up: the view would lose its heading.
constexpr float kSteepestArmDegrees = 80.0f;

// `arm` swung about the pivot: raised by the swing's elevation and stretched by its
// reach, its heading kept.
Vec3 Swung(const Vec3& arm, VehicleCamera::Swing swing) {
    const float flat = std::sqrt(arm.x * arm.x + arm.z * arm.z);
    if (flat < 1e-3f) return arm;
    const float length = glm::length(arm) * swing.reach;
    const float elevation =
        std::min(std::atan2(arm.y, flat) + glm::radians(swing.liftDegrees), glm::radians(kSteepestArmDegrees));
    const float outward = length * std::cos(elevation) / flat;
    return {arm.x * outward, length * std::sin(elevation), arm.z * outward};
}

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

std::vector<VehicleCamera::View> VehicleCamera::LongVehicleViews() {
    // The loaded trailer stands about 6 m high and reaches 9 m behind the truck's middle:
    // from 13 m up and 21 m back the road shows from some 20 m ahead of the cab.
    View near;
    near.offset = {0, 13.0f, -21.0f};
    near.lookAt = {0, 1.5f, 24.0f};
    near.fieldOfView = 58.0f;
    near.pivotHeight = 6.5f;  // over the cars on the upper deck: no ray crosses the truck
    near.followRate = 4.0f;
    near.headingRate = 2.5f;
    View far;
    far.offset = {0, 20.0f, -32.0f};
    far.lookAt = {0, 0.5f, 30.0f};
    far.fieldOfView = 55.0f;
    far.pivotHeight = 6.5f;
    far.followRate = 4.0f;
    far.headingRate = 2.5f;
    View top;
    top.offset = {0, 55.0f, 0};
    top.lookAt = {0, 0, 0};
    top.topDown = true;
    top.followRate = 10.0f;
    top.headingRate = 3.0f;
    View cab;
    cab.offset = {0, 3.4f, 11.5f};
    cab.lookAt = {0, 3.0f, 30.0f};
    cab.fieldOfView = 70.0f;
    cab.rigid = true;
    return {near, far, top, cab};
}

void VehicleCamera::NextView() { SetView(viewIndex + 1); }

void VehicleCamera::SetView(int index) {
    if (views.empty()) return;
    const int n = static_cast<int>(views.size());
    viewIndex = ((index % n) + n) % n;
    Snap();
}

void VehicleCamera::Snap() { Place(0, true); }

// Switched back on (the lifter handed the car back, a completion's shot ended), it cuts
// to its spot: gliding in from where it was switched off would cross the map.
void VehicleCamera::OnEnable() {
    placed_ = false;
    arm_ = -1;
}

void VehicleCamera::Start() { Snap(); }

void VehicleCamera::LateUpdate() { Place(Time::deltaTime(), false); }

float VehicleCamera::FreeLength(const Vec3& pivot, const Vec3& direction, float length) {
    PhysicsWorld* physics = PhysicsWorld::CurrentOrNull();
    if (!physics) return length;
    const SceneObject* followed = target.Get();
    const Rigidbody* own = followed ? followed->GetComponent<Rigidbody>() : nullptr;
    float from = 0;
    while (rays_ < rayLimit_) {
        ++rays_;
        const std::optional<RaycastHit> hit =
            physics->Raycast(pivot + direction * from, direction, length - from + clearance);
        if (!hit) return length;
        if (own && hit->rigidbody.Get() == own) {
            from += hit->distance + 0.05f;  // through this stretch of its own body
            continue;
        }
        return std::clamp(from + hit->distance - clearance, 0.0f, length);
    }
    return 0;
}

bool VehicleCamera::IsClear(const Vec3& pivot, const Vec3& arm, const Vec3& lookAt, float fieldOfView, Swing swing,
                            float openMetres, float* freeShare) {
    const Vec3 swung = Swung(arm, swing);
    const float length = glm::length(swung);
    if (freeShare) *freeShare = 1;
    if (length < 1e-3f) return true;
    const float share = FreeLength(pivot, swung / length, length) / length;
    if (freeShare) *freeShare = share;
    if (share < 1) return false;
    // A free arm may still end just under a deck or a roof, whose underside would fill
    // the top of the picture, or level with a deck's end, whose edge would cross the
    // picture just over the car: look along the middle of the view's upper half, low in
    // it and along its top edge.
    const Vec3 spot = pivot + swung;
    const Vec3 forward = glm::normalize(lookAt - spot);
    const Vec3 up = glm::normalize(kUp - forward * glm::dot(kUp, forward));
    const float top = std::tan(glm::radians(fieldOfView) * 0.5f);
    for (float height : kViewRayHeights)
        if (FreeLength(spot, glm::normalize(forward + up * (top * height)), openMetres) < openMetres)
            return false;
    return true;
}

int VehicleCamera::ClearSwing(const Vec3& pivot, const Vec3& arm, const Vec3& lookAt, float fieldOfView, bool* clear) {
    *clear = true;
    int best = 0;
    float bestScore = -1;
    for (int i = 0; i < static_cast<int>(std::size(kSwings)); ++i) {
        float score = 0;
        // A swing is taken with some room to spare and kept with a little less, so that
        // one on the edge of clear does not flick back and forth.
        const float openMetres = openViewMetres * (i == swingIndex_ ? kKeptViewShare : kTakenViewMargin);
        if (IsClear(pivot, arm, lookAt, fieldOfView, kSwings[i], openMetres, &score)) return i;
        if (score >= 1) score += 0.5f;  // a free arm whose view is closed
        if (score > bestScore + 0.05f) {  // a swing must win clearly to be taken
            best = i;
            bestScore = score;
        }
    }
    *clear = bestScore >= 1;  // its arm is free, if not its view
    return best;
}

Vec3 VehicleCamera::ClearSpot(const Vec3& pivot, const Vec3& spot, float dt, bool snap, const Vec3* clearSpot) {
    const Vec3 arm = spot - pivot;
    const float length = glm::length(arm);
    if (length < 1e-3f) return spot;
    const Vec3 direction = arm / length;
    const float free = std::min(std::max(shortestArm, FreeLength(pivot, direction, length)), length);
    if (clearSpot && free < length - kLongestPullIn) {
        // The glide would carry the camera through something solid (from low out of
        // the open end up to the gap in the deck above, say) while the spot it glides
        // to is clear: it cuts there rather than dive in under the deck on the way.
        follow_ = *clearSpot;
        arm_ = glm::length(*clearSpot - pivot);
        return *clearSpot;
    }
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
    snap = snap || !placed_ || glm::length(pos - lastTarget_) > snapDistance;
    lastTarget_ = pos;
    heading_ = snap ? targetHeading : heading_ + DeltaAngle(heading_, targetHeading) * Approach(view.headingRate, dt);
    const Quat yaw = AngleAxisDegrees(heading_, kUp);
    const Vec3 pivot = pos + kUp * view.pivotHeight;
    rays_ = 0;
    rayLimit_ = kMaxRaysPerFrame - 1;
    Vec3 wanted = pos + yaw * view.offset;
    bool wantedClear = false;  // its arm found free this frame
    if (!view.topDown) {
        // A swing further down the list is wanted because the one before it is blocked:
        // it is taken at once, as the arm never waits inside a deck. One further up
        // means the way has cleared: the arm eases back.
        const Vec3 arm = wanted - pivot;
        const Vec3 lookAt = pos + yaw * view.lookAt;
        bool listedClear = false;
        const int index = ClearSwing(pivot, arm, lookAt, view.fieldOfView, &listedClear);
        const Swing& clear = kSwings[index];
        wantedClear = listedClear;
        if (snap || index > swingIndex_) {
            swing_ = clear;
        } else if (swing_.liftDegrees != clear.liftDegrees || swing_.reach != clear.reach) {
            // Between two clear swings may lie a deck (low and far out of the open end,
            // then up through the gap in the deck above): the swing steps back only
            // where its step is clear too, and waits where it is while that stays clear.
            // Where neither is, it goes to the clear one at once.
            const float k = Approach(swingBackRate, dt);
            const Swing step{swing_.liftDegrees + (clear.liftDegrees - swing_.liftDegrees) * k,
                             swing_.reach + (clear.reach - swing_.reach) * k};
            if (IsClear(pivot, arm, lookAt, view.fieldOfView, step, openViewMetres * kTakenViewMargin)) {
                swing_ = step;
                wantedClear = true;
            } else if (IsClear(pivot, arm, lookAt, view.fieldOfView, swing_, openViewMetres * kKeptViewShare)) {
                wantedClear = true;
            } else {
                swing_ = clear;
            }
        }
        swingIndex_ = index;
        wanted = pivot + Swung(wanted - pivot, swing_);
    }
    rayLimit_ = kMaxRaysPerFrame;
    // The spot glides; what lies in between is cleared afterwards, so a pull-in never
    // holds the glide back.
    follow_ = snap ? wanted : Lerp(follow_, wanted, Approach(view.followRate, dt));
    const Vec3 position =
        view.topDown ? follow_ : ClearSpot(pivot, follow_, dt, snap, wantedClear ? &wanted : nullptr);
    self.SetPosition(position);
    if (view.topDown) {
        self.SetRotation(LookRotation(Vec3(0, -1, 0), yaw * kForward));
    } else {
        self.SetRotation(LookRotation(pos + yaw * view.lookAt - position, kUp));
    }
    placed_ = true;
}

}  // namespace platform
