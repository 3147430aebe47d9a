#pragma once

#include <array>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace brevlo::world {

// What the gameplay scene needs to reach in the built map.
struct WorldMap {
    platform::Ref<platform::SceneObject> root;  // "World"
    // "levelHurdles0".."levelHurdles9": entry i holds level i + 1's obstacles, traffic and
    // pedestrians. All active after the build; the level director shows one.
    std::array<platform::Ref<platform::SceneObject>, 10> levelHurdles;
    // "water": every water body; each has child trigger boxes tagged "Water" a little
    // below its surface.
    platform::Ref<platform::SceneObject> water;
    // Per level: waypoints along the roads from the start (or the foot of the truck's
    // ramp) to the parking point (or the ramp foot), 10-20 m apart, y on the surface.
    std::array<std::vector<platform::Vec3>, 10> routes;
};

// Builds the whole map under one root "World": terrain, roads with bridges, truck yards,
// car parks, the helipad, water, buildings, trees and props, and the ten obstacle sets.
// Needs no GL context: meshes and textures stay CPU data until first drawn.
platform::SceneObject& BuildWorldMap(platform::World& world, WorldMap& out);

// Level 1..10's route (as WorldMap::routes), without building anything.
const std::vector<platform::Vec3>& LevelRoute(int level);

}  // namespace brevlo::world
