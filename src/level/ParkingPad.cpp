/*
 * Places and sizes the painted bay to suit the surface under the pad. Late in each frame it works
 * out whether the pad is over an active lifter and whether the player drives a long vehicle, then
 * compares this with the state of the last refit. Only a difference leads on to choosing the bay
 * and setting its transform. Without a car bay nothing happens, not even for the truck bay.
 */
#include "level/ParkingPad.h"

#include <cmath>

#include "level/Tovo03GamePlay.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/VehicleController.h"

namespace brevlo {

using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

namespace {

// The turn about y alone: the bay lies flat even while the truck rocks on its springs.
Quat Yaw(const Quat& q) {
    const Vec3 forward = q * platform::kForward;
    // Pointing almost straight up or down leaves no heading to measure, so no turn is given.
    // Otherwise the angle runs from z towards x: a forward of (1, 0, 0) gives 90 degrees.
    if (std::abs(forward.x) + std::abs(forward.z) < 1e-5f) return Quat{1, 0, 0, 0};
    return platform::AngleAxisDegrees(glm::degrees(std::atan2(forward.x, forward.z)), platform::kUp);
}

}  // namespace

void ParkingPad::LateUpdate() {
    SceneObject* car = carBay.Get();
    if (!car) return;
    const SceneObject* lifter = platform.Get();
    const Vec3 at = transform().position();
    Vec3 lifterAt{0, 0, 0};
    Quat lifterTurn{1, 0, 0, 0};
    bool onLifter = false;
    if (lifter && lifter->activeInHierarchy()) {
        lifterAt = lifter->transform().position();
        lifterTurn = lifter->transform().rotation();
        // Height is left out, so a rising lifter does not lose the pad.
        onLifter = std::hypot(at.x - lifterAt.x, at.z - lifterAt.z) < onPlatformWithin;
    }
    const Tovo03GamePlay* director = Tovo03GamePlay::Current();
    SceneObject* player = director ? director->mainPlayer.Get() : nullptr;
    if (!fitted_ || player != player_.Get()) {
        // The player's vehicle is chosen once a level; its kind is looked up then.
        const auto* vehicle = player ? player->GetComponent<platform::VehicleController>() : nullptr;
        playerDrivesTruck_ = vehicle && vehicle->tuning.longVehicle;
        player_ = player;
    }
    // On the lifter the car bay is shown even when the player drives a long vehicle.
    const bool truck = playerDrivesTruck_ && !onLifter;

    // The lifter's pose counts only while the pad is on it; elsewhere its movement causes no
    // refit.
    const bool same = fitted_ && onLifter == onPlatform_ && truck == truck_ && at == padAt_ &&
                      (!onLifter || (lifterAt == platformAt_ && lifterTurn == platformTurn_));
    if (same) return;
    fitted_ = true;
    onPlatform_ = onLifter;
    truck_ = truck;
    padAt_ = at;
    platformAt_ = lifterAt;
    platformTurn_ = lifterTurn;

    car->SetActive(!truck);
    if (SceneObject* big = truckBay.Get()) big->SetActive(truck);
    platform::Transform& bay = car->transform();
    if (onLifter) {
        bay.SetPosition({at.x, lifterAt.y + clearance, at.z});
        bay.SetRotation(Yaw(lifterTurn));
        // Shrinks the paint to the deck: 2.2 / 3.15 is about 0.70 across and 5.0 / 5.2 about 0.96
        // along.
        bay.SetLocalScale({platformSize.x / carBaySize.x, 1, platformSize.y / carBaySize.y});
    } else {
        // Undoes the world pose and scale set on the lifter, so the bay follows the pad again.
        bay.SetLocalPosition({0, clearance, 0});
        bay.SetLocalRotation(Quat{1, 0, 0, 0});
        bay.SetLocalScale({1, 1, 1});
    }
}

}  // namespace brevlo
