// Proof drive: the autopilot takes a car over the river bridge of level 1's route on the
// built map, with that level's obstacle set shown, and arrives without leaving the road
// or getting wet. (Whole routes take minutes in a sanitized build; this stretch holds
// the parts a level's drive depends on: grades, a curve, the bridge deck and its rails.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleAutopilot.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "scenes/world/WorldLayout.h"
#include "scenes/world/WorldMap.h"

namespace {

using namespace platform;
using brevlo::world::WorldLayout;

float OffRoute(const std::vector<Vec3>& r, Vec3 p) {
    float best = 1e9f;
    for (size_t k = 0; k + 1 < r.size(); ++k) {
        const Vec2 a{r[k].x, r[k].z}, b{r[k + 1].x, r[k + 1].z}, q{p.x, p.z};
        const float t = std::clamp(glm::dot(q - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, glm::length(q - (a + (b - a) * t)));
    }
    return best;
}

TEST(WorldDrive, AutopilotCrossesTheRiverBridgeOnLevelOnesRoute) {
    World world;
    world.MakeCurrent();
    PhysicsWorld physics;
    physics.MakeCurrent();
    brevlo::world::WorldMap map;
    brevlo::world::BuildWorldMap(world, map);
    {
        const int level = 1;
        for (int i = 0; i < 10; ++i) map.levelHurdles[i]->SetActive(i == level - 1);
        std::vector<Vec3> route;
        for (const Vec3& p : map.routes[level - 1])
            if (p.z < 185.0f && p.z > 50.0f) route.push_back(p);
        ASSERT_GE(route.size(), 8u);
        bool crossesWater = false;
        for (const Vec3& p : route) crossesWater |= WorldLayout::Get().WaterDistance(p.x, p.z) < 0.0f;
        ASSERT_TRUE(crossesWater) << "the stretch holds the bridge";
        const Vec3 d = route[1] - route[0];
        SceneObject& car = VehicleBuilder::Car(world, "ProofCar", route[0] + Vec3{0, 0.6f, 0}, std::atan2(d.x, d.z) * 57.29578f);
        auto& pilot = car.AddComponent<VehicleAutopilot>();
        pilot.route = route;
        pilot.cruiseKmh = 40.0f;
        float worstOff = 0.0f, worstUp = 1.0f;
        int frames = 0;
        const World::FrameSteps steps{.physics = [&] { physics.Step(world, world.time().delta); }};
        while (frames < 60 * 30 && !pilot.finished()) {
            world.RunFrame(TimeState::kFixedDelta, steps);
            ++frames;
            const Vec3 p = car.transform().position();
            worstOff = std::max(worstOff, OffRoute(route, p));
            worstUp = std::min(worstUp, car.transform().up().y);
        }
        const Vec3 p = car.transform().position();
        EXPECT_TRUE(pilot.finished()) << "level " << level << " stuck at " << p.x << "," << p.y << "," << p.z;
        EXPECT_LT(worstOff, 2.0f) << "level " << level << ": the car stays on its lane's side of the road";
        EXPECT_GT(worstUp, 0.9f) << "level " << level << ": on its wheels";
        EXPECT_LT(glm::length(Vec2{p.x - route.back().x, p.z - route.back().z}), 4.0f) << "level " << level;
        EXPECT_GT(WorldLayout::Get().WaterDistance(p.x, p.z), 0.0f);
        world.DestroyImmediate(car);
    }
}

}  // namespace
