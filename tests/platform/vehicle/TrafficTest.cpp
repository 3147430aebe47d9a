// Traffic cars and pedestrians: their routes, and what a crash into them reports.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DriveTestWorld.h"
#include "platform/vehicle/Pedestrian.h"
#include "platform/vehicle/TrafficCar.h"

namespace platform::testing {
namespace {

// Distance from a point to the closed polyline, in the ground plane.
float DistanceToLoop(const Vec3& p, const std::vector<Vec3>& loop) {
    float best = 1e9f;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vec3 a = loop[i], b = loop[(i + 1) % loop.size()];
        const Vec2 ab{b.x - a.x, b.z - a.z}, ap{p.x - a.x, p.z - a.z};
        const float t = std::clamp(glm::dot(ap, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(ap - ab * t));
    }
    return best;
}

TEST(TrafficCar, DrivesItsLoopAtItsSpeedTurningSmoothly) {
    DriveTestWorld t;
    const std::vector<Vec3> loop{{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}};
    SceneObject& car = VehicleBuilder::Traffic(t.world, "Traffic", loop, 36.0f);
    auto& traffic = *car.GetComponent<TrafficCar>();
    ASSERT_TRUE(car.GetComponent<Rigidbody>()->isKinematic());

    float worstOffRoute = 0, worstTurnPerStep = 0;
    float lastHeading = HeadingDegrees(car.transform());
    int corners = 0, lastTarget = traffic.nextWaypoint;
    for (int i = 0; i < 60 * 40; ++i) {
        t.Frame();
        worstOffRoute = std::max(worstOffRoute, DistanceToLoop(car.transform().position(), loop));
        const float h = HeadingDegrees(car.transform());
        worstTurnPerStep = std::max(worstTurnPerStep, std::abs(DeltaAngle(lastHeading, h)));
        lastHeading = h;
        if (traffic.nextWaypoint != lastTarget) {
            EXPECT_EQ(traffic.nextWaypoint, (lastTarget + 1) % 4) << "waypoints in order";
            lastTarget = traffic.nextWaypoint;
            ++corners;
        }
    }
    // 10 m/s for 40 s: two and a half laps of 160 m.
    EXPECT_NEAR(traffic.distanceDriven(), 400.0f, 1.0f);
    EXPECT_GE(corners, 9);
    EXPECT_LT(worstOffRoute, 3.0f);
    // Never faster than the turning circle allows: v / r rad/s.
    EXPECT_LE(worstTurnPerStep, 10.0f / traffic.turnRadius * kRadToDeg / 60.0f + 1e-3f);
    EXPECT_NEAR(car.transform().position().y, 0.0f, 1e-4f);
}

TEST(Pedestrian, WalksBackAndForthBetweenItsPoints) {
    DriveTestWorld t;
    SceneObject& person = VehicleBuilder::Person(t.world, "Walker", {0, 0, 0}, {0, 0, 7});
    auto& walker = *person.GetComponent<Pedestrian>();
    float farthest = 0;
    int turns = 0;
    bool towardsB = walker.headingToB();
    for (int i = 0; i < 60 * 20; ++i) {
        t.Frame();
        const Vec3 p = person.transform().position();
        farthest = std::max(farthest, p.z);
        EXPECT_GE(p.z, -1e-4f);
        EXPECT_LE(p.z, 7 + 1e-4f);
        if (walker.headingToB() != towardsB) {
            towardsB = walker.headingToB();
            ++turns;
        }
    }
    EXPECT_FLOAT_EQ(farthest, 7.0f);
    // 7 m at 1.4 m/s is 5 s, plus a 1 s pause: three ends reached in 20 s.
    EXPECT_EQ(turns, 3);
}

TEST(TrafficCar, ACarRunningIntoItReportsOneCollisionPerContactOnBothSides) {
    DriveTestWorld t;
    // A traffic car creeping away along +z, 20 m ahead of the player's car.
    SceneObject& traffic = VehicleBuilder::Traffic(t.world, "Traffic", {{0, 0, 20}, {0, 0, 400}}, 5.0f);
    SceneObject& car = t.Car();
    auto& carLog = car.AddComponent<EventRecorder>();
    auto& trafficLog = traffic.AddComponent<EventRecorder>();
    VehicleController& c = DriveTestWorld::Controller(car);

    // Run into it and keep pushing for a second.
    t.DriveUntil(car, {.throttle = 1}, 6.0f, [&] { return carLog.Count("collision", "Traffic") > 0; });
    t.DriveUntil(car, {.throttle = 1}, 1.0f, [] { return false; });
    ASSERT_EQ(carLog.Count("collision", "Traffic"), 1);
    ASSERT_EQ(trafficLog.Count("collision", "Car"), 1);
    EXPECT_EQ(carLog.entries.front().step, trafficLog.entries.front().step) << "both sides in the same step";
    EXPECT_GT(carLog.entries.front().relativeSpeed, 5.0f);
    EXPECT_LT(carLog.entries.front().normal.z, -0.5f) << "pointing back at the car";
    // Back off, then hit it again: a second contact, a second report each.
    t.DriveUntil(car, {.brake = 1}, 3.0f, [] { return false; });
    ASSERT_LT(c.ForwardSpeedKmh(), -2.0f);
    t.DriveUntil(car, {.throttle = 1}, 8.0f, [&] { return carLog.Count("collision", "Traffic") > 1; });
    t.DriveUntil(car, {.throttle = 1}, 0.5f, [] { return false; });
    EXPECT_EQ(carLog.Count("collision", "Traffic"), 2);
    EXPECT_EQ(trafficLog.Count("collision", "Car"), 2);
    EXPECT_EQ(carLog.Count("collision", "Ground"), 0) << "wheels stand on rays, the body never touched the road";
}

}  // namespace
}  // namespace platform::testing
