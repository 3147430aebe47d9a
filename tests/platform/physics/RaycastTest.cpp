#include <functional>
#include <memory>
#include <vector>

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

// Static colliders and triggers are placed once and skipped while they stand still;
// one moved after standing still a while, in any way, is found where it went: from the
// next step, or at once after SyncTransforms.
TEST(Raycast, StaticCollidersAndTriggersMovedAfterStandingStillAreFoundWhereTheyWent) {
    struct Move {
        const char* how;
        std::function<void(SceneObject& box, SceneObject& holder, SceneObject& shelf)> apply;
        float x;  // where the box's centre ends up
    };
    const Move moves[] = {
        {"its position", [](SceneObject& box, SceneObject&, SceneObject&) { box.transform().SetLocalPosition({20, 2, 0}); }, 20},
        {"Translate", [](SceneObject& box, SceneObject&, SceneObject&) { box.transform().Translate({-15, 0, 0}); }, -15},
        {"its parent", [](SceneObject&, SceneObject& holder, SceneObject&) { holder.transform().SetLocalPosition({30, 0, 0}); }, 30},
        {"a new parent", [](SceneObject& box, SceneObject&, SceneObject& shelf) { box.transform().SetParent(&shelf.transform(), false); }, -40},
    };
    for (bool sync : {false, true})
        for (bool trigger : {false, true})
            for (const Move& m : moves) {
                PhysicsTestWorld t;
                SceneObject& holder = t.world.CreateObject("Holder");
                SceneObject& shelf = t.world.CreateObject("Shelf");
                shelf.transform().SetLocalPosition({-40, 0, 0});
                SceneObject& box = t.world.CreateObject("Box", &holder);
                box.transform().SetLocalPosition({0, 2, 0});
                box.AddComponent<BoxCollider>(Vec3{2, 2, 2}).SetTrigger(trigger);
                t.Frames(30);
                const auto down = [&](float x) { return t.physics.Raycast({x, 10, 0}, {0, -1, 0}, 100, kAllLayers, trigger); };
                ASSERT_TRUE(down(0)) << m.how;
                m.apply(box, holder, shelf);
                if (sync) t.physics.SyncTransforms();
                else t.Frame();
                const auto hit = down(m.x);
                ASSERT_TRUE(hit) << m.how << (trigger ? " (trigger)" : "") << (sync ? " (synced)" : "");
                EXPECT_NEAR(hit->distance, 7.0f, 1e-3f) << m.how;
                EXPECT_FALSE(down(0)) << m.how << ": not left behind";
                // Still again, then scaled: it grows where it stands.
                t.Frames(10);
                box.transform().SetLocalScale({1, 2, 1});
                t.Frame();
                ASSERT_TRUE(down(m.x)) << m.how;
                EXPECT_NEAR(down(m.x)->distance, 6.0f, 1e-3f) << m.how << ": scaled";
            }
}

// A static collider or trigger at rest costs the physics nothing until something says it
// may have changed: an edit of the collider, or a write to its transform or to one of
// the transforms above it, whichever they are after a change of parent. Each step
// below comes after a rest and must be seen.
TEST(Raycast, StaticCollidersAndTriggersFollowEveryChangeAfterARest) {
    struct Change {
        const char* what;
        std::function<void(SceneObject& box, SceneObject& holder, SceneObject& shelf, SceneObject& yard)> apply;
        float x;    // where the box's centre is
        float top;  // the height of its top
    };
    const Change changes[] = {
        {"resized", [](SceneObject& box, auto&, auto&, auto&) { box.GetComponent<BoxCollider>()->SetSize({2, 4, 2}); }, 0, 4},
        {"centre moved", [](SceneObject& box, auto&, auto&, auto&) { box.GetComponent<BoxCollider>()->SetCenter({0, 1, 0}); }, 0, 5},
        {"onto the shelf, where it stands", [](SceneObject& box, auto&, SceneObject& shelf, auto&) { box.transform().SetParent(&shelf.transform()); }, 0, 5},
        {"its old parent moved", [](auto&, SceneObject& holder, auto&, auto&) { holder.transform().SetLocalPosition({30, 0, 0}); }, 0, 5},
        {"its new parent moved", [](auto&, auto&, SceneObject& shelf, auto&) { shelf.transform().Translate({10, 0, 0}); }, 10, 5},
        {"its new grandparent moved", [](auto&, auto&, auto&, SceneObject& yard) { yard.transform().SetLocalPosition({5, 0, 0}); }, 15, 5},
        {"its grandparent turned half round", [](auto&, auto&, auto&, SceneObject& yard) { yard.transform().SetLocalEulerAngles({0, 180, 0}); }, -5, 5},
    };
    for (bool trigger : {false, true}) {
        PhysicsTestWorld t;
        SceneObject& holder = t.world.CreateObject("Holder");
        SceneObject& yard = t.world.CreateObject("Yard");
        SceneObject& shelf = t.world.CreateObject("Shelf", &yard);
        shelf.transform().SetLocalPosition({-40, 0, 0});
        SceneObject& box = t.world.CreateObject("Box", &holder);
        box.transform().SetLocalPosition({0, 2, 0});
        box.AddComponent<BoxCollider>(Vec3{2, 2, 2}).SetTrigger(trigger);
        const auto down = [&](float x) { return t.physics.Raycast({x, 10, 0}, {0, -1, 0}, 100, kAllLayers, true); };
        t.Frames(30);
        for (const Change& c : changes) {
            c.apply(box, holder, shelf, yard);
            t.Frame();
            const auto hit = down(c.x);
            ASSERT_TRUE(hit) << c.what << (trigger ? " (trigger)" : "");
            EXPECT_NEAR(hit->distance, 10 - c.top, 1e-3f) << c.what << (trigger ? " (trigger)" : "");
            t.Frames(10);
        }
        // Made solid, or a trigger, at rest: what a ray for solids sees follows.
        box.GetComponent<BoxCollider>()->SetTrigger(!trigger);
        t.Frame();
        EXPECT_EQ(t.physics.Raycast({-5, 10, 0}, {0, -1, 0}, 100).has_value(), trigger)
            << (trigger ? "made solid" : "made a trigger");
    }
}

// A trigger on a child of a dynamic body is moved by nothing but the step's own write of
// the body's pose, which must reach it although it does not count as a move of the body.
TEST(Raycast, ATriggerRidingOnAFallingBodyGoesWithIt) {
    PhysicsTestWorld t;
    t.Ground();
    SceneObject& crate = t.Box("Crate", {0, 5, 0});
    SceneObject& sensor = t.world.CreateObject("Sensor", &crate);
    sensor.transform().SetLocalPosition({0, 2, 0});
    sensor.AddComponent<BoxCollider>(Vec3{1, 1, 1}).SetTrigger(true);
    t.Seconds(2);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "the crate has landed";
    const auto hit = t.physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Sensor");
    EXPECT_NEAR(hit->distance, 10 - 3.0f, 0.03f) << "its top, 2.5 m above the crate's centre";
}

TEST(Raycast, LayerMaskSkipsOtherLayers) {
    PhysicsTestWorld t;
    SceneObject& ground = t.Ground();
    ground.layer = 0;
    SceneObject& roof = t.world.CreateObject("Roof");
    roof.layer = 3;
    roof.transform().SetLocalPosition({0, 5, 0});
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
    road.transform().SetLocalPosition({100, 2, 0});
    road.transform().SetLocalScale({20, 1, 20});
    road.AddComponent<MeshCollider>(mesh);
    auto hit = t.physics.Raycast({108, 10, 8}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
    EXPECT_FALSE(t.physics.Raycast({112, 10, 0}, {0, -1, 0}, 100)) << "outside the scaled quad";
    // Hidden by a zero scale: not there at all.
    road.transform().SetLocalScale({0, 0, 0});
    t.Frame();
    EXPECT_FALSE(t.physics.Raycast({108, 10, 8}, {0, -1, 0}, 100));
}

// A level's first step builds the search trees of its static meshes side by side; each
// collider, however many share its mesh, is then found where it lies and no other.
TEST(Raycast, MeshesBuiltTogetherAtTheFirstStepAreEachFoundWhereTheyLie) {
    PhysicsTestWorld t;
    // A quad of n x n cells at y = 0, facing up, one metre a cell, centred on the origin.
    auto grid = [](int n) {
        auto mesh = std::make_shared<CollisionMesh>();
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) mesh->vertices.push_back({i - n * 0.5f, 0, j - n * 0.5f});
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), b = a + 1, c = a + n + 1, d = c + 1;
                mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
            }
        return mesh;
    };
    const auto shared = grid(4);
    struct Piece {
        std::shared_ptr<CollisionMesh> mesh;
        float x, height, scale;
    };
    const std::vector<Piece> pieces = {
        {grid(40), 0, 1, 1},  {grid(24), 100, 2, 1}, {grid(12), 200, 3, 1}, {shared, 300, 4, 1},
        {shared, 400, 5, 1},  {shared, 500, 6, 3},   {grid(2), 600, 7, 1},
    };
    for (const Piece& p : pieces) {
        SceneObject& o = t.world.CreateObject("Piece");
        o.transform().SetLocalPosition({p.x, p.height, 0});
        o.transform().SetLocalScale(Vec3(p.scale));
        o.AddComponent<MeshCollider>(p.mesh);
    }
    t.Frame();
    for (const Piece& p : pieces) {
        const auto hit = t.physics.Raycast({p.x + 0.5f, 50, 0.5f}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit) << "the piece at x " << p.x;
        EXPECT_NEAR(hit->point.y, p.height, 1e-3f) << "the piece at x " << p.x;
    }
    EXPECT_FALSE(t.physics.Raycast({305, 50, 2.5f}, {0, -1, 0}, 100)) << "past the unscaled shared quad";
    EXPECT_TRUE(t.physics.Raycast({505, 50, 5.5f}, {0, -1, 0}, 100)) << "within the scaled one";
}

}  // namespace
}  // namespace platform::testing
