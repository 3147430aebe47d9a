#include "scenes/world/WorldLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scenes/world/MapGeometry.h"

// The map itself: the land's shape, the water, the paved areas, the roads and each
// level's route. WorldLayout.cpp answers the questions asked of it.

namespace brevlo::world {

namespace {

// Beyond this distance from its edge a river reads as "far" (the carve reaches less).
constexpr float kWaterReach = 60.0f;

float Hash(int x, int z, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h ^ (h >> 16)) / 4294967295.0f;
}

float ValueNoise(float x, float z, float scale, int seed) {
    const float fx = x / scale, fz = z / scale;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const float tx = Smooth(fx - ix), tz = Smooth(fz - iz);
    const float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed);
    const float c = Hash(ix, iz + 1, seed), d = Hash(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

struct ControlPoint {
    float x, z, h;
};

// The land's broad shape: low by the western truck yard, high behind the first level's
// town, a plain in the middle and a steep hill with the helipad in the east.
const ControlPoint kControl[] = {
    {-226, 302, 13.4f}, {-344, -132, 0.6f}, {-420, 20, 2.5f},  {-100, 320, 16},  {-330, 420, 20},
    {0, 150, 8},        {-60, -60, 3},      {150, -180, 5},    {300, -40, 7},    {432, -91, 8.8f},
    {420, 55, 8.9f},    {300, 260, 12},     {600, -50, 9},     {650, 250, 13},   {800, 120, 9},
    {940, 162, 8},      {1200, 150, 12},    {1300, 420, 9},    {1480, 442, 7.5f}, {1412, 341, 6.5f},
    {1560, 200, 14},    {1100, 400, 10},    {800, 450, 14},    {200, 450, 16},   {-450, -250, 6},
    {700, -200, 10},    {1300, -150, 16},   {1180, 260, 10},   {900, 260, 9},    {-250, 120, 9},
};

struct Hill {
    float x, z, sigma, height;
};
const Hill kHills[] = {
    {1050, 85, 58, 36},  // the helipad hill of level 8
    {620, 360, 60, 26},  {-40, 470, 70, 30}, {1250, 40, 60, 28}, {700, 40, 45, 14},
    {160, 290, 40, 12},  {1560, 560, 80, 30}, {-480, 300, 60, 22}, {1000, 480, 50, 18},
};

}  // namespace

void WorldLayout::BuildWater() {
    WaterBody river;
    river.name = "River";
    river.path = FilletPath({{-600, 175}, {-400, 150}, {-300, 130}, {-180, 110}, {-60, 80}, {60, 40}, {200, 0},
                             {290, -60}, {340, -140}, {380, -240}, {400, -360}},
                            {60, 60, 60, 60, 60, 60, 60, 60, 60}, 6.0f);
    river.halfWidth = 11.0f;
    river.level = 3.0f;
    river.depth = 3.5f;
    water_.push_back(river);

    auto lake = [&](std::string name, Vec2 centre, float radius, float level) {
        WaterBody w;
        w.name = std::move(name);
        w.lake = true;
        w.centre = centre;
        w.radius = radius;
        w.level = level;
        w.depth = 3.0f;
        water_.push_back(w);
    };
    // A river segment is listed in every bucket within the reach of the water query.
    for (size_t b = 0; b < water_.size(); ++b) {
        const WaterBody& w = water_[b];
        for (size_t k = 0; k + 1 < w.path.size(); ++k) {
            const float reach = kWaterReach + w.halfWidth;
            const Vec2 lo = glm::min(w.path[k], w.path[k + 1]) - reach, hi = glm::max(w.path[k], w.path[k + 1]) + reach;
            const int bx0 = std::max(static_cast<int>(std::floor((lo.x - kMinX) / kBucket)), 0);
            const int bx1 = std::min(static_cast<int>(std::floor((hi.x - kMinX) / kBucket)), bucketsX_ - 1);
            const int bz0 = std::max(static_cast<int>(std::floor((lo.y - kMinZ) / kBucket)), 0);
            const int bz1 = std::min(static_cast<int>(std::floor((hi.y - kMinZ) / kBucket)), bucketsZ_ - 1);
            for (int bz = bz0; bz <= bz1; ++bz)
                for (int bx = bx0; bx <= bx1; ++bx)
                    waterBuckets_[static_cast<size_t>(bz) * bucketsX_ + bx].push_back(
                        {static_cast<int>(b), static_cast<int>(k)});
        }
    }
    lake("EastLake", {1345, 352}, 34, 4.2f);
    lake("HillPond", {922, 62}, 24, 5.5f);
    lake("MillPond", {505, 68}, 22, 6.5f);
}

void WorldLayout::BuildAreas() {
    auto add = [&](std::string name, AreaKind kind, Vec2 centre, float yaw, Vec2 half, float height, bool round = false) {
        areas_.push_back({std::move(name), kind, centre, yaw, half, height, round});
    };
    // Truck yards: flat at the height of the truck standing there, long side along it.
    add("YardWest", AreaKind::TruckYard, {-347.5f, -145.0f}, 0.0f, {47.5f, 33.0f}, 0.65f);
    add("YardRiver", AreaKind::TruckYard, {432.4f, -88.0f}, 0.0f, {22.0f, 18.0f}, 8.77f);
    const Vec2 f8 = Dir(-19.0f), f10 = Dir(75.8f);
    add("YardHill", AreaKind::TruckYard, Vec2{940.0f, 162.9f} - f8 * 4.0f, -19.0f, {16.0f, 22.0f}, 7.8f);
    // The eastern yard sits where the truck of level 9 parks (6.52) and where level 10's car
    // starts on the lower deck (8.8 = yard + deck 1.6 + 0.7).
    add("YardEast", AreaKind::TruckYard, Vec2{1481.055f, 442.25f} - f10 * 6.0f, 75.8f, {16.0f, 24.0f}, 6.5f);
    // Car parks: the bay surface at the parking points' height.
    add("ParkRiver", AreaKind::CarPark, {416.45f, 50.0f}, 0.0f, {24.0f, 14.0f}, 8.85f);
    add("ParkEast", AreaKind::CarPark, {1420.0f, 330.0f}, 0.0f, {26.0f, 20.0f}, 6.35f);
    add("Helipad", AreaKind::Helipad, {1006.12f, 93.0f}, 0.0f, {12.0f, 12.0f}, 35.9f, true);
    add("TownSquare", AreaKind::Plaza, {-225.79f, 312.0f}, 0.0f, {15.0f, 15.0f}, 13.4f);
}

float WorldLayout::NaturalHeight(float x, float z) const {
    float sum = 0.0f, weights = 1e-4f;
    for (const ControlPoint& c : kControl) {
        const float d2 = (x - c.x) * (x - c.x) + (z - c.z) * (z - c.z);
        const float w = std::exp(-d2 / (2.0f * 140.0f * 140.0f));
        sum += w * c.h;
        weights += w;
    }
    float h = (sum + 1e-4f * 8.0f) / weights;
    for (const Hill& hill : kHills) {
        const float d2 = (x - hill.x) * (x - hill.x) + (z - hill.z) * (z - hill.z);
        h += hill.height * std::exp(-d2 / (2.0f * hill.sigma * hill.sigma));
    }
    h += (ValueNoise(x, z, 90.0f, 1) - 0.5f) * 5.0f + (ValueNoise(x, z, 31.0f, 2) - 0.5f) * 1.6f;
    // Hills closing the play area off at its edges.
    const float outX = std::max({-460.0f - x, x - 1570.0f, 0.0f});
    const float outZ = std::max({-230.0f - z, z - 530.0f, 0.0f});
    const float out = std::sqrt(outX * outX + outZ * outZ);
    if (out > 0.0f) h += 40.0f * Smooth(out / 70.0f) * (0.6f + 0.8f * ValueNoise(x, z, 60.0f, 3));
    return h;
}

void WorldLayout::BuildRoads() {
    const Vec2 d8 = Dir(-19.0f), d9 = Dir(-20.0f);
    // Level 1 and 3: from the town square down to the western truck yard, over the river.
    AddRoad("RoadTown", {{-225.79f, 302.37f}, {-226, 180}, {-250, 40}, {-262, -60}, {-262, -132.09f}, {-303, -132.09f}},
            {80, 100, 80, 28}, {{0, 13.4f}, {-1, 0.65f}}, 8.0f);
    // Level 6 and 7: from the river yard north to the car park. Level 5 ends on it.
    AddRoad("RoadRiverYard", {{432.4f, -72}, {432.4f, -5}, {416.45f, 22}, {416.45f, 38}}, {25, 25},
            {{0, 8.77f}, {-1, 8.85f}}, 8.0f);
    // Level 5: the storm road east from the western yard, over the river, into the river
    // yard from the west: no corner tighter than the loaded truck turns.
    AddRoad("RoadStorm", {{-310, -163}, {-150, -163}, {100, -150}, {300, -152}, {380, -96}, {409, -96}},
            {40, 40, 30, 40}, {{0, 0.65f}, {-1, 8.77f}}, 8.0f);
    // Level 8: from the helipad down around the hill to the hill yard's southern edge, in
    // line with the display truck's ramp.
    AddRoad("RoadHill",
            {Vec2{1004.5f, 97.7f} + d8 * 8.0f, {993, 130}, {1070, 178}, {1118, 90}, {1080, 5}, {998, -6}, {948.32f, 138.89f}},
            {25, 40, 40, 40, 30}, {{0, 35.9f}, {-1, 7.8f}}, 8.0f);
    // Level 9: the long storm road from the hill yard to the eastern yard.
    AddRoad("RoadEast",
            {Vec2{943.55f, 166.0f} + d9 * 13.0f, Vec2{943.55f, 166.0f} + d9 * 34.0f, {975, 243}, {1250, 262}, {1479.5f, 292},
             {1479.5f, 425}},
            {30, 60, 40, 35}, {{0, 7.8f}, {-1, 6.5f}}, 8.0f);
    // Level 10: from the eastern yard round to the lakeside car park.
    AddRoad("RoadLake", {{1454, 435.4f}, {1442, 432.3f}, {1440, 346}}, {22}, {{0, 6.5f}, {-1, 6.35f}}, 8.0f);

    // Side loops for the traffic, each clear of every route.
    auto loop = [&](std::string name, Vec2 lo, Vec2 hi) {
        const int index = AddRoad(std::move(name), {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}},
                                  {16, 16, 16, 16}, {}, 7.0f, true);
        RoadPath& road = roads_[index];
        road.kerbs = true;
        road.lift = 0.01f;
        TrafficLoop t;
        t.road = index;
        // Cars keep to the lane right of the centreline: the outer lane of the loop.
        const size_t n = road.points.size();
        for (size_t i = 0; i < n; i += 4) {
            const Vec3 a = road.points[i], b = road.points[(i + 1) % n];
            Vec3 dir{b.x - a.x, 0, b.z - a.z};
            dir = glm::normalize(dir);
            const Vec3 right{dir.z, 0, -dir.x};
            t.lane.push_back(a + right * 1.75f + Vec3{0, road.lift, 0});
        }
        loops_.push_back(std::move(t));
    };
    loop("LoopTown", {-390, 195}, {-310, 275});
    loop("LoopFarm", {-200, -120}, {-100, -60});
    loop("LoopMill", {468, -60}, {548, 8});
    loop("LoopHill", {845, 232}, {915, 300});
    loop("LoopEast", {1150, 300}, {1230, 372});
    loop("LoopShore", {1502, 300}, {1560, 382});
}

void WorldLayout::BuildRoutes() {
    auto route = [&](const std::vector<Vec2>& corners, const std::vector<float>& radii) {
        const std::vector<Vec2> dense = FilletPath(corners, radii, 1.0f);
        float length = 0.0f;
        std::vector<float> along(dense.size(), 0.0f);
        for (size_t i = 1; i < dense.size(); ++i) along[i] = length += glm::length(dense[i] - dense[i - 1]);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / 12.0f)));
        std::vector<Vec3> out;
        size_t k = 0;
        for (int p = 0; p <= pieces; ++p) {
            const float s = length * static_cast<float>(p) / pieces;
            while (k + 1 < dense.size() && along[k + 1] < s) ++k;
            const size_t k1 = std::min(k + 1, dense.size() - 1);
            const float t = along[k1] > along[k] ? (s - along[k]) / (along[k1] - along[k]) : 0.0f;
            const Vec2 q = dense[k] + (dense[k1] - dense[k]) * std::clamp(t, 0.0f, 1.0f);
            out.push_back({q.x, SurfaceHeight(q.x, q.y), q.y});
        }
        return out;
    };
    const Vec2 d9 = Dir(-20.0f);
    const Vec3 foot1 = RampFoot({-344.22f, 0.65f, -132.09f}, -90.0f);
    const Vec3 foot6 = RampFoot({432.41f, 8.77f, -91.029f}, 180.0f);
    const Vec3 foot8 = RampFoot({940.0f, 7.8f, 162.9f}, -19.0f);
    const Vec3 foot10 = RampFoot({1481.055f, 6.5f, 442.25f}, 75.8f);

    routes_[0] = route({{-225.79f, 302.37f}, {-226, 180}, {-250, 40}, {-262, -60}, {-262, -132.09f}, {foot1.x, foot1.z}},
                       {80, 100, 80, 28});
    routes_[2] = routes_[0];
    routes_[1] = {{-344.3f, 2.241f, -131.97f}};
    routes_[3] = routes_[1];
    routes_[4] = route({{-348.77f, -131.89f}, {-381, -131.89f}, {-381, -163}, {-150, -163}, {100, -150}, {300, -152},
                        {380, -96}, {432.28f, -95.92f}},
                       {14, 14, 40, 40, 30, 40});
    routes_[5] = route({{foot6.x, foot6.z}, {432.4f, -5}, {416.45f, 22}, {416.45f, 40}, {414, 55}}, {25, 25, 15});
    routes_[6] = route({{foot6.x, foot6.z}, {432.4f, -5}, {416.45f, 22}, {416.45f, 40}, {418.9f, 55}}, {25, 25, 15});
    routes_[7] = route({{1004.5f, 97.7f}, {993, 130}, {1070, 178}, {1118, 90}, {1080, 5}, {998, -6}, {foot8.x, foot8.z}},
                       {25, 40, 40, 40, 30});
    routes_[8] = route({{943.55f, 166.0f}, Vec2{943.55f, 166.0f} + d9 * 34.0f, {975, 243}, {1250, 262}, {1479.5f, 292},
                        {1479.5f, 442.4f}},
                       {30, 60, 40, 35});
    routes_[9] = route({{foot10.x, foot10.z}, {1442, 432.3f}, {1440, 318}, {1412.09f, 318}, {1412.09f, 341.6f}},
                       {22, 13, 13});
}

}  // namespace brevlo::world
