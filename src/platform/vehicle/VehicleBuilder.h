#pragma once

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;
class World;

// Colours of a built vehicle. The paint and tyre parts carry their own materials
// ("_Color" of the body and of the tyres), so a garage can repaint them later.
struct VehicleLook {
    Color paint = Color::Hex(0xD62828);
    Color trim = Color::Hex(0x2B2D42);
    Color glass = Color::Hex(0x3A5A80);
    Color tyre = Color::Hex(0x1E1E1E);
    Color hub = Color::Hex(0xC9CED6);
};

// Builders of the low-poly vehicles and figures every scene drives or dodges. The
// object's origin is at road level, its front towards +z.
class VehicleBuilder {
public:
    // The visible parts of a car under `root`: "Body", "Cabin", "Glass", lights, and
    // four wheel pivots "WheelFL", "WheelFR", "WheelRL", "WheelRR" (in the order of
    // VehicleTuning::Car().wheels), each holding a "Tyre" and a "Hub".
    static std::vector<Ref<SceneObject>> CarModel(World& world, SceneObject& root, const VehicleLook& look = {});
    // The car-carrier truck's visible parts: "Cab", "Chassis", "Deck", "UpperDeck", and
    // six wheel pivots in the order of VehicleTuning::Truck().wheels.
    static std::vector<Ref<SceneObject>> TruckModel(World& world, SceneObject& root, const VehicleLook& look = {});

    // A drivable car: Rigidbody, body and cabin colliders, VehicleController with the car
    // preset, a looping engine hum, and the model.
    static SceneObject& Car(World& world, const std::string& name, const Vec3& position, float yawDegrees,
                            const VehicleLook& look = {});
    // The drivable car-carrier (truck preset, truck engine sound).
    static SceneObject& Truck(World& world, const std::string& name, const Vec3& position, float yawDegrees,
                              const VehicleLook& look = {});
    // A traffic car on a looped route, starting on its first waypoint.
    static SceneObject& Traffic(World& world, const std::string& name, std::vector<Vec3> route, float speedKmh,
                                const VehicleLook& look = {});
    // A person walking between two points.
    static SceneObject& Person(World& world, const std::string& name, const Vec3& from, const Vec3& to,
                               Color shirt = Color::Hex(0x3D8BD9));
};

}  // namespace platform
