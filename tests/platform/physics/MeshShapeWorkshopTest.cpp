// The workshop builds the search trees of static meshes on a helper thread while a scene
// is built; the first step collects them, and builds itself whatever is still queued.
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshShapeWorkshop.h"

namespace platform::testing {
namespace {

std::shared_ptr<CollisionMesh> Quad(float size) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{-size, 0, -size}, {size, 0, -size}, {size, 0, size}, {-size, 0, size}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

// The half extent across x of a shape's bounds: tells which quad a tree was built over.
float HalfWidth(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    return (hi.x() - lo.x()) * 0.5f;
}

TEST(MeshShapeWorkshop, CollectsWhatItBuiltAndLeavesTheRestToTheCaller) {
    MeshShapeWorkshop workshop;
    const auto small = Quad(1), large = Quad(5), never = Quad(9);
    workshop.Order(small);
    workshop.Order(large);
    workshop.Order(small);  // once is enough
    // Collecting takes a queued mesh out for the caller or waits for the one in hand,
    // so every ordered mesh comes back either built or empty, never half made.
    std::vector<MeshShapeWorkshop::Shape> shapes = workshop.Collect({small.get(), large.get(), never.get()});
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_FALSE(shapes[2]) << "never ordered";
    for (size_t i = 0; i < 2; ++i) {
        if (!shapes[i]) continue;  // still queued: the caller builds it
        EXPECT_NE(dynamic_cast<btBvhTriangleMeshShape*>(shapes[i].get()), nullptr);
        EXPECT_NEAR(HalfWidth(*shapes[i]), i == 0 ? 1.0f : 5.0f, 0.1f) << "the tree of its own mesh";
    }
    EXPECT_FALSE(workshop.Collect({small.get()}).front()) << "collected once";
}

TEST(MeshShapeWorkshop, GoesWithWorkStillQueued) {
    auto workshop = std::make_unique<MeshShapeWorkshop>();
    for (int i = 0; i < 20; ++i) workshop->Order(Quad(1.0f + i));
    workshop.reset();  // must not wait for the whole queue, nor leave the helper running
    SUCCEED();
}

}  // namespace
}  // namespace platform::testing
