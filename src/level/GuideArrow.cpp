#include "level/GuideArrow.h"

#include <algorithm>
#include <cmath>

#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace brevlo {

using platform::SceneObject;
using platform::Vec3;

namespace {
constexpr float kRadToDeg = 57.2957795f;
// The trailer, in the truck's frame: x across, z along, from 9.5 m behind the centre to
// 9 m ahead of it (the cab beyond), and the lower deck's space under the upper one.
constexpr float kTrailerHalfWidth = 1.6f;
constexpr float kTrailerRear = -9.5f;
constexpr float kTrailerFront = 9.0f;
// A car this close behind the ramp's foot and in line with the ramp is sent up it.
constexpr float kLinedUpBehindFoot = 6.0f;
constexpr float kRampLaneHalfWidth = 2.0f;

bool InsideTrailer(const platform::Transform& truck, const Vec3& world) {
    const Vec3 p = truck.InverseTransformPoint(world);
    return std::fabs(p.x) < kTrailerHalfWidth && p.z > kTrailerRear && p.z < kTrailerFront && p.y > -0.5f &&
           p.y < 4.0f;
}

// Behind the truck in the ramp's lane, on the ramp, or inside: from here the way to a bay
// on the deck is straight ahead.
bool InRampLane(const platform::Transform& truck, const Vec3& world) {
    const Vec3 p = truck.InverseTransformPoint(world);
    return std::fabs(p.x) < kRampLaneHalfWidth && p.z > GuideArrow::kRampFoot.z - kLinedUpBehindFoot &&
           p.z < kTrailerFront;
}

// Moves `value` towards `target` by at most `step`.
float Approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

float SmoothStep(float t) { return t * t * (3 - 2 * t); }
}  // namespace

void GuideArrow::LateUpdate() {
    SceneObject* model = arrow.Get();
    if (!model) return;
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    SceneObject* player = director ? director->mainPlayer.Get() : nullptr;
    SceneObject* bay = director ? director->parkingPoint.Get() : nullptr;
    const bool driving = director && director->IsPlaying() && director->carControllesOn && player &&
                         player->activeInHierarchy() && bay && bay->activeInHierarchy();
    const float dt = platform::Time::deltaTime();

    Vec3 from{0, 0, 0};
    Vec3 goal{0, 0, 0};
    Vec3 overCar{0, 0, 0};
    Vec3 overOpenEnd{0, 0, 0};
    bool inside = false;
    bool onTheWay = false;    // the goal is a waypoint: no hiding near it
    bool bayAhead = false;    // in the trailer, the bay in front on the deck
    if (driving) {
        from = player->transform().position();
        goal = bay->transform().position();
        const auto* vehicle = player->GetComponent<platform::VehicleController>();
        const bool longVehicle = vehicle && vehicle->tuning.longVehicle;
        overCar = from + Vec3{0, longVehicle ? heightAboveTruck : heightAboveCar, 0};
        SceneObject* truck = director->dummyTruck.Get();
        if (truck && truck->activeInHierarchy()) {
            // The truck's body, not its root: where the truck stands lower than it was
            // placed, its parts are the ones lowered onto the yard.
            const SceneObject* body = LevelKit::Child(director->dummyTruck, "Body");
            const platform::Transform& frame = body ? body->transform() : truck->transform();
            overOpenEnd = frame.TransformPoint(kOverOpenEnd);
            inside = InsideTrailer(frame, from);
            // Up the ramp to a bay on the deck: the ramp's foot first, unless the car is
            // already in line with it. A bay beside the truck is driven to directly.
            if (InsideTrailer(frame, goal)) {
                bayAhead = inside;
                if (!InRampLane(frame, from)) {
                    goal = frame.TransformPoint(kRampFoot);
                    onTheWay = true;
                }
            }
        }
    }
    Vec3 flat = goal - from;
    flat.y = 0;
    const bool show = driving && !bayAhead && (onTheWay || glm::length(flat) > hideWithinMetres);

    if (size_ == 0 && show) {
        // Appearing: already aimed and in its place, so it only grows.
        aim_ = goal;
        glide_ = inside ? 1.0f : 0.0f;
        yawDegrees_ = std::atan2(flat.x, flat.z) * kRadToDeg;
    }
    size_ = Approach(size_, show ? 1.0f : 0.0f, growSeconds > 0 ? dt / growSeconds : 1.0f);
    model->SetActive(size_ > 0);
    if (size_ == 0) return;
    model->transform().SetLocalScale(Vec3(SmoothStep(size_)));
    // Shrinking away, it stays where it was and keeps its heading.
    if (!driving) return;

    // Shrinking away over the car, it does not set off for the open end.
    if (show) glide_ = Approach(glide_, inside ? 1.0f : 0.0f, glideSeconds > 0 ? dt / glideSeconds : 1.0f);
    aim_ += (goal - aim_) * (aimSeconds > 0 ? 1.0f - std::exp(-dt / aimSeconds) : 1.0f);
    transform().SetPosition(glm::mix(overCar, overOpenEnd, SmoothStep(glide_)));

    Vec3 toAim = aim_ - from;
    toAim.y = 0;
    if (glm::length(toAim) > 1e-3f) {
        const float wanted = std::atan2(toAim.x, toAim.z) * kRadToDeg;
        yawDegrees_ += platform::DeltaAngle(yawDegrees_, wanted) * (1.0f - std::exp(-turnRate * dt));
    }
    // Tipped towards the chase camera, which sits lower than the arrow, so that it sees
    // the arrow's face, not its edge: about the camera's own level right-hand axis, so an
    // arrow pointing back at the camera dips its tip and reads "back" down the screen.
    // Tipped about its own axis, such an arrow showed its underside, tip up: "ahead".
    Vec3 right{1, 0, 0};
    if (const SceneObject* camera = director->mCam.Get(); camera && camera->activeInHierarchy()) {
        const Vec3 look = camera->transform().forward();
        if (std::abs(look.x) + std::abs(look.z) > 1e-4f) right = glm::normalize(Vec3{look.z, 0, -look.x});
    }
    transform().SetRotation(platform::AngleAxisDegrees(tiltDegrees, right) *
                            platform::AngleAxisDegrees(yawDegrees_, platform::kUp));
}

}  // namespace brevlo
