#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace brevlo::world {

using platform::Vec2;
using platform::Vec3;

// A road of the map: its centreline sampled every few metres, y on the asphalt.
struct RoadPath {
    std::string name;
    std::vector<Vec3> points;
    std::vector<float> along;  // metres from the first point, per point
    float width = 8.0f;
    bool closed = false;
    bool kerbs = true;
    bool lamps = true;
    // Lifted a few millimetres above roads it overlaps at junctions, so one draws on top.
    float lift = 0.0f;
};

enum class AreaKind { TruckYard, CarPark, Helipad, Plaza };

// A flat paved area: a rectangle turned by `yawDegrees` (its local z runs along the yaw),
// or a disc of radius halfSize.x for a helipad. The ground is exactly `height` inside.
struct FlatArea {
    std::string name;
    AreaKind kind = AreaKind::TruckYard;
    Vec2 centre{0, 0};
    float yawDegrees = 0.0f;
    Vec2 halfSize{10, 10};
    float height = 0.0f;
    bool round = false;
};

// A river (a centreline with a width) or a round lake, with a flat surface at `level`.
struct WaterBody {
    std::string name;
    bool lake = false;
    std::vector<Vec2> path;  // river centreline, sampled every few metres
    Vec2 centre{0, 0};       // lake
    float radius = 0.0f;     // lake
    float halfWidth = 0.0f;  // river channel, metres either side of the centreline
    float level = 0.0f;
    float depth = 3.0f;
};

// A closed side road for traffic, away from every level's route.
struct TrafficLoop {
    int road = -1;  // index into roads()
    std::vector<Vec3> lane;  // a lane's waypoints (right of the centreline), y on the asphalt
};

// The shape of the world map as data: height field, roads, flat areas, water and the
// per-level routes. No scene objects; shared by the map builder, the tests and anything
// that needs a level's route (an autopilot, the guide arrows).
//
// Computed once on first use (a few milliseconds) and immutable afterwards.
class WorldLayout {
public:
    static const WorldLayout& Get();

    // Terrain extent (x from minX to maxX, z from minZ to maxZ), metres.
    static constexpr float kMinX = -544.0f, kMaxX = 1648.0f, kMinZ = -312.0f, kMaxZ = 600.0f;
    static constexpr float kCell = 8.0f;

    // Height of the land before roads, yards and water shape it.
    float NaturalHeight(float x, float z) const;
    // The terrain's height (what the terrain mesh and its collider follow).
    float GroundHeight(float x, float z) const;
    // Where a vehicle's wheels rest: the asphalt of a road, a paved area's slab (its
    // `height`), or else the ground.
    float SurfaceHeight(float x, float z) const;
    // GroundHeight at every corner of the terrain's kCell grid, a row of kGridColumns + 1
    // per step along z from (kMinX, kMinZ): what the terrain mesh and its collider are
    // built from. Worked out on first use, from any thread, and kept.
    static constexpr int kGridColumns = static_cast<int>((kMaxX - kMinX) / kCell + 0.5f);
    static constexpr int kGridRows = static_cast<int>((kMaxZ - kMinZ) / kCell + 0.5f);
    const std::vector<float>& GroundGrid() const;

    struct RoadHit {
        int road = -1;
        float distance = 1e9f;  // from the centreline, metres
        float height = 0.0f;    // asphalt height at the nearest centreline point
        float along = 0.0f;
    };
    RoadHit NearestRoad(float x, float z, float maxDistance) const;
    // Signed distance to the water's edge (negative over water), and which body.
    float WaterDistance(float x, float z, int* body = nullptr) const;

    const std::vector<RoadPath>& roads() const { return roads_; }
    const std::vector<FlatArea>& areas() const { return areas_; }
    const std::vector<WaterBody>& water() const { return water_; }
    const std::vector<TrafficLoop>& trafficLoops() const { return loops_; }
    // Level 1..10: waypoints from the start (or the foot of the truck's ramp for a start on
    // its deck) to the parking point (or the ramp foot), 10-20 m apart, y on the surface.
    // Levels 2 and 4 are lifter levels: one point, the car's place on the deck.
    const std::vector<Vec3>& Route(int level) const;
    // Centre of the foot of the rear ramp of the truck standing at a level's yard:
    // kRampFootDistance behind the truck's centre, along its axis.
    static constexpr float kRampFootDistance = 16.5f;
    static Vec3 RampFoot(Vec3 truckPosition, float truckYawDegrees);

private:
    WorldLayout();
    void BuildWater();
    void BuildAreas();
    void BuildRoads();
    void BuildRoutes();
    int AddRoad(std::string name, const std::vector<Vec2>& corners, const std::vector<float>& radii,
                std::vector<std::pair<int, float>> pins, float width, bool closed = false);
    void IndexRoad(int road);
    // Weight (0..1) of the nearest paved area's height here; `outside` gets the distance
    // outside the nearest area's edge (0 or less inside it).
    float AreaBlend(float x, float z, float& height, float* outside = nullptr) const;

    std::vector<RoadPath> roads_;
    std::vector<FlatArea> areas_;
    std::vector<WaterBody> water_;
    std::vector<TrafficLoop> loops_;
    std::array<std::vector<Vec3>, 10> routes_;

    // Road segments bucketed on a coarse grid for the nearest-road query.
    struct Segment {
        int road;
        int index;  // points[index] .. points[index + 1]
    };
    static constexpr float kBucket = 32.0f;
    int bucketsX_ = 0, bucketsZ_ = 0;
    std::vector<std::vector<Segment>> buckets_;
    // River segments (body, index) bucketed the same way.
    std::vector<std::vector<Segment>> waterBuckets_;

    mutable std::once_flag groundGridOnce_;
    mutable std::vector<float> groundGrid_;
};

}  // namespace brevlo::world
