#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestWorld.h"
#include "platform/physics/MeshCollider.h"

namespace platform::testing {
namespace {

TEST(Raycast, FindsTheNearestSolidAndSkipsTriggersUnlessAsked) {
    PhysicsTestWorld t;
    t.Ground();
    t.Trigger("Water", {0, 2, 0}, {4, 2, 4});
    SceneObject& box = t.Box("Crate", {0, 0.5f, 0});
    box.GetComponent<Rigidbody>()->SetKinematic(true);

    auto hit = t.physics.Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
    EXPECT_EQ(hit->collider->gameObject().name(), "Crate");
    EXPECT_TRUE(hit->rigidbody);

    auto wet = t.physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, true);
    ASSERT_TRUE(wet);
    EXPECT_EQ(wet->collider->gameObject().name(), "Water");
    EXPECT_NEAR(wet->distance, 7.0f, 1e-3f);

    EXPECT_FALSE(t.physics.Raycast({0, 10, 0}, {0, -1, 0}, 5));
    EXPECT_FALSE(t.physics.Raycast({0, 10, 0}, {0, 1, 0}, 100));
}

TEST(Raycast, LayerMaskSkipsOtherLayers) {
    PhysicsTestWorld t;
    SceneObject& ground = t.Ground();
    ground.layer = 0;
    SceneObject& roof = t.world.CreateObject("Roof");
    roof.layer = 3;
    roof.transform().localPosition = {0, 5, 0};
    roof.AddComponent<BoxCollider>(Vec3{10, 1, 10});
    auto all = t.physics.Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->collider->gameObject().name(), "Roof");
    auto groundOnly = t.physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, 1u << 0);
    ASSERT_TRUE(groundOnly);
    EXPECT_EQ(groundOnly->collider->gameObject().name(), "Ground");
    EXPECT_NEAR(groundOnly->normal.y, 1.0f, 1e-4f);
}

TEST(Raycast, HitsScaledTriangleMeshesWhereTheyAre) {
    PhysicsTestWorld t;
    auto mesh = std::make_shared<CollisionMesh>();
    // A 1 x 1 quad at y = 0, facing up.
    mesh->vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    SceneObject& road = t.world.CreateObject("Road");
    road.transform().localPosition = {100, 2, 0};
    road.transform().localScale = {20, 1, 20};
    road.AddComponent<MeshCollider>(mesh);
    auto hit = t.physics.Raycast({108, 10, 8}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
    EXPECT_FALSE(t.physics.Raycast({112, 10, 0}, {0, -1, 0}, 100)) << "outside the scaled quad";
    // Hidden by a zero scale: not there at all.
    road.transform().localScale = {0, 0, 0};
    t.Frame();
    EXPECT_FALSE(t.physics.Raycast({108, 10, 8}, {0, -1, 0}, 100));
}

}  // namespace
}  // namespace platform::testing
