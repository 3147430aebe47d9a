// OnCollisionEnter: once per contact start, on both objects, with the other side named.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestWorld.h"

namespace platform::testing {
namespace {

TEST(CollisionEvents, RestingContactReportsOneEnterOnBothSides) {
    PhysicsTestWorld t;
    SceneObject& ground = t.Ground();
    auto& groundLog = ground.AddComponent<EventRecorder>();
    SceneObject& box = t.Box("Crate", {0, 3, 0});
    auto& boxLog = box.AddComponent<EventRecorder>();
    t.Seconds(3.0f);
    EXPECT_EQ(boxLog.Count("collision"), 1);
    EXPECT_EQ(boxLog.Count("collision", "Ground"), 1);
    EXPECT_EQ(groundLog.Count("collision", "Crate"), 1);
    // Dropped from 2.5 m above its resting height: it arrives at about 7 m/s.
    EXPECT_NEAR(boxLog.entries.front().relativeSpeed, 7.0f, 0.4f);
    // Each side's normal points away from the other side.
    EXPECT_GT(boxLog.entries.front().normal.y, 0.9f);
    EXPECT_LT(groundLog.entries.front().normal.y, -0.9f);
}

TEST(CollisionEvents, EachNewContactAfterSeparatingReportsAgain) {
    PhysicsTestWorld t;
    t.Ground();
    SceneObject& box = t.Box("Crate", {0, 0.5f, 0});
    auto& log = box.AddComponent<EventRecorder>();
    auto& body = *box.GetComponent<Rigidbody>();
    t.Seconds(0.5f);
    ASSERT_EQ(log.Count("collision"), 1);
    for (int hop = 0; hop < 3; ++hop) {
        body.SetVelocity({0, 4, 0});  // up about 0.8 m, down again
        t.Seconds(1.5f);
    }
    EXPECT_EQ(log.Count("collision"), 4);
}

TEST(CollisionEvents, KinematicBodiesDoNotCollideWithEachOtherOrTheStaticWorld) {
    PhysicsTestWorld t;
    SceneObject& ground = t.Ground();
    auto& groundLog = ground.AddComponent<EventRecorder>();
    SceneObject& a = t.Box("A", {0, 0.4f, 0}, {1, 1, 1}, 1, true);
    SceneObject& b = t.Box("B", {0.5f, 0.4f, 0}, {1, 1, 1}, 1, true);
    auto& aLog = a.AddComponent<EventRecorder>();
    t.Frames(10);
    b.transform().SetLocalPosition({0.2f, 0.4f, 0});
    t.Frames(10);
    EXPECT_TRUE(aLog.entries.empty());
    EXPECT_TRUE(groundLog.entries.empty());
}

TEST(CollisionEvents, ACallbackMayDeactivateTheOtherSide) {
    PhysicsTestWorld t;
    SceneObject& ground = t.Ground();
    struct Hider : Component {
        void OnCollisionEnter(Collision& c) override { c.gameObject.SetActive(false); }
    };
    ground.AddComponent<Hider>();
    SceneObject& box = t.Box("Crate", {0, 2, 0});
    auto& log = box.AddComponent<EventRecorder>();
    t.Seconds(1.0f);
    EXPECT_FALSE(box.activeSelf());
    // The ground's callback ran first and hid the crate, which then heard nothing.
    EXPECT_EQ(log.Count("collision"), 0);
}

}  // namespace
}  // namespace platform::testing
