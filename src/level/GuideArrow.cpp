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
// The bay counts as on the truck when it lies this close to the display truck.
constexpr float kBayOnTruckMetres = 12.0f;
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
    if (driving) {
        from = player->transform().position();
        goal = bay->transform().position();
        SceneObject* truck = director->dummyTruck.Get();
        if (truck && truck->activeInHierarchy()) {
            const Vec3 truckAt = truck->transform().position();
            const Vec3 rampFoot = truck->transform().TransformPoint(kRampFoot);
            const bool bayOnTruck = glm::length(goal - truckAt) < kBayOnTruckMetres;
            // Up the ramp first: the bay on the deck is reached from behind the truck.
            if (bayOnTruck && glm::length(from - truckAt) > kBayOnTruckMetres) goal = rampFoot;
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
    const auto* vehicle = player->GetComponent<platform::VehicleController>();
    const bool longVehicle = vehicle && vehicle->tuning.longVehicle;
    transform().SetPosition(from + Vec3{0, longVehicle ? heightAboveTruck : heightAboveCar, 0});
    const float wanted = std::atan2(flat.x, flat.z) * kRadToDeg;
    const float dt = platform::Time::deltaTime();
    yawDegrees_ += platform::DeltaAngle(yawDegrees_, wanted) * (1.0f - std::exp(-turnRate * dt));
    // Tipped towards the chase camera, which sits lower than the arrow, so that it sees
    // the arrow's face, not its edge, and reads "ahead" as up the screen.
    transform().SetRotation(platform::AngleAxisDegrees(yawDegrees_, platform::kUp) *
                            platform::AngleAxisDegrees(tiltDegrees, platform::Vec3{1, 0, 0}));
}

}  // namespace brevlo
