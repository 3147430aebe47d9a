#pragma once

#include <string>

#include "platform/scene/Ref.h"

namespace platform {
class World;
class SceneObject;
class OnScreenPedal;
class SteeringWheel;
}  // namespace platform

namespace brevlo {

class TovoVehicleData;

// The on-screen controls a drivable vehicle answers.
struct DrivingControls {
    platform::Ref<platform::OnScreenPedal> gas, brake, left, right;
    platform::Ref<platform::SteeringWheel> wheel;
};

// Builders of the gameplay scene's vehicles. Each drivable one carries a rigid body,
// colliders, the vehicle controller (not yet answering: the level start hands over
// control), its engine sound and the trigger component that turns water, traffic and
// the parking spot into outcomes.
struct GamePlayVehicles {
    // The garage car `carNumber` as the player drives it, named `name` ("cars0".."cars4").
    static platform::SceneObject& PlayerCar(platform::World& world, const std::string& name, int carNumber,
                                            TovoVehicleData& looks, const DrivingControls& controls);
    // The drivable car-carrier ("truck").
    static platform::SceneObject& DrivableTruck(platform::World& world, TovoVehicleData& looks,
                                                const DrivingControls& controls);
    // A helicopter model; `name` "heli" or "dummyHeli".
    static platform::SceneObject& Helicopter(platform::World& world, const std::string& name);
};

}  // namespace brevlo
