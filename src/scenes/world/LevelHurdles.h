#pragma once

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace brevlo::world {

class WorldLayout;

// One level's obstacle set under `set`: traffic cones and striped barriers on the
// shoulders, cars parked at the roadside, up to two traffic cars on a nearby side loop
// (tagged "TrafficCar") and a pedestrian walking a pavement beside the route (tagged
// "Public"). Nothing stands on the asphalt of the level's route; at most three things move.
class LevelHurdles {
public:
    static void Build(platform::World& world, platform::SceneObject& set, int level, const WorldLayout& layout);
};

}  // namespace brevlo::world
