#include "level/GuideArrow.h"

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
// Beyond this the player is away from the truck and is sent to its ramp first.
constexpr float kBayOnTruckMetres = 12.0f;

// Whether a point lies within the display truck's trailer, below its upper deck: seen in
// the truck's frame (x across, z along, the trailer from 9.5 m behind the centre to 9 m
// ahead of it).
bool InsideTrailer(const platform::Transform& truck, const Vec3& world) {
    const Vec3 p = truck.InverseTransformPoint(world);
    return std::fabs(p.x) < 1.6f && p.z > -9.5f && p.z < 9.0f && p.y > -0.5f && p.y < 4.0f;
}
}  // namespace

void GuideArrow::LateUpdate() {
    SceneObject* model = arrow.Get();
    if (!model) return;
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    SceneObject* player = director ? director->mainPlayer.Get() : nullptr;
    SceneObject* bay = director ? director->parkingPoint.Get() : nullptr;
    const bool driving = director && director->IsPlaying() && director->carControllesOn && player &&
                         player->activeInHierarchy() && bay && bay->activeInHierarchy();
    Vec3 goal{0, 0, 0};
    Vec3 from{0, 0, 0};
    const auto* vehicle = driving ? player->GetComponent<platform::VehicleController>() : nullptr;
    const bool longVehicle = vehicle && vehicle->tuning.longVehicle;
    Vec3 floatAt{0, 0, 0};
    if (driving) {
        from = player->transform().position();
        goal = bay->transform().position();
        floatAt = from + Vec3{0, longVehicle ? heightAboveTruck : heightAboveCar, 0};
        SceneObject* truck = director->dummyTruck.Get();
        if (truck && truck->activeInHierarchy()) {
            // The truck's body, not its root: where the truck stands lower than it was
            // placed, its parts are the ones lowered onto the yard.
            const SceneObject* body = LevelKit::Child(director->dummyTruck, "Body");
            const platform::Transform& frame = body ? body->transform() : truck->transform();
            const Vec3 rampFoot = frame.TransformPoint(kRampFoot);
            // Up the ramp first: the bay on the deck is reached from behind the truck. A
            // bay beside the truck is driven to directly.
            const bool bayOnTruck = InsideTrailer(frame, goal);
            if (bayOnTruck && glm::length(from - frame.position()) > kBayOnTruckMetres) goal = rampFoot;
            if (InsideTrailer(frame, from)) floatAt = frame.TransformPoint(kOverOpenEnd);
        }
    }
    Vec3 flat = goal - from;
    flat.y = 0;
    const bool show = driving && glm::length(flat) > hideWithinMetres;
    if (show != shown_) {
        model->SetActive(show);
        shown_ = show;
        if (show) yawDegrees_ = std::atan2(flat.x, flat.z) * kRadToDeg;  // no swing on appearing
    }
    if (!show) return;
    transform().SetPosition(floatAt);
    const float wanted = std::atan2(flat.x, flat.z) * kRadToDeg;
    const float dt = platform::Time::deltaTime();
    yawDegrees_ += platform::DeltaAngle(yawDegrees_, wanted) * (1.0f - std::exp(-turnRate * dt));
    // Tipped towards the chase camera, which sits lower than the arrow, so that it sees
    // the arrow's face, not its edge, and reads "ahead" as up the screen.
    transform().SetRotation(platform::AngleAxisDegrees(yawDegrees_, platform::kUp) *
                            platform::AngleAxisDegrees(tiltDegrees, platform::Vec3{1, 0, 0}));
}

}  // namespace brevlo
