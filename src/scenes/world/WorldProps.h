#pragma once

#include "platform/math/Math.h"

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace brevlo::world {

class WorldLayout;

// The dressing that makes the map read as a place: houses and shops by the towns,
// warehouses by the truck yards, farms, trees, street lamps, fences round the yards,
// road signs and parked cars in the car parks. Everything is merged into a few meshes
// per 512 m square; buildings, yard fences, parked cars and trees near the roads get
// colliders. Props keep clear of every road, yard, car park and water body.
class WorldProps {
public:
    static void Build(platform::World& world, platform::SceneObject& root, const WorldLayout& layout);
    // True when a prop of this radius at (x, z) would stand clear of roads, paved areas,
    // water and the play area's edge.
    static bool IsClear(const WorldLayout& layout, float x, float z, float radius);
    // A low-poly parked car (body, cabin, wheels) as one mesh, origin at road level,
    // front towards +z.
    static void AddParkedCar(platform::World& world, platform::SceneObject& parent, platform::Vec3 position,
                             float yawDegrees, platform::Color paint);
};

}  // namespace brevlo::world
