// What a mesh keeps once it is on the GPU: a static mesh lets its arrays go but keeps
// its counts, submeshes and bounds; identical static meshes share one set of buffers,
// and editing one of them afterwards leaves its twin drawing what it drew.
#include <memory>

#include <gtest/gtest.h>

#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/OffscreenDevice.h"

namespace brevlo::test {
namespace {

using namespace platform;

class MeshUpload : public OffscreenWorldTest {};

TEST_F(MeshUpload, StaticMeshLetsGoOfItsArraysAndKeepsWhatDrawingNeeds) {
    struct Case {
        bool dynamic, keepArrays, released;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        Mesh mesh = MeshBuilder::Box({1, 2, 3});
        mesh.submeshes = {{0, 18}, {18, 18}};
        mesh.dynamic = c.dynamic;
        mesh.keepArrays = c.keepArrays;
        const size_t vertices = mesh.vertexCount(), indices = mesh.indexCount();
        const Bounds bounds = mesh.bounds();
        ASSERT_TRUE(mesh.Bind());
        EXPECT_EQ(mesh.arraysReleased(), c.released);
        EXPECT_EQ(mesh.positions.empty(), c.released);
        EXPECT_EQ(mesh.indices.empty(), c.released);
        EXPECT_EQ(mesh.vertexCount(), vertices);
        EXPECT_EQ(mesh.indexCount(), indices);
        EXPECT_EQ(mesh.GetSubMesh(1).indexCount, 18u);
        EXPECT_EQ(mesh.bounds().extents, bounds.extents);
        EXPECT_TRUE(mesh.Bind()) << "a released mesh still draws";
    }
}

TEST_F(MeshUpload, IdenticalStaticMeshesShareBuffersUntilOneIsEdited) {
    Mesh a = MeshBuilder::Box({1, 1, 1}), b = MeshBuilder::Box({1, 1, 1}), other = MeshBuilder::Box({2, 1, 1});
    ASSERT_TRUE(a.Bind());
    ASSERT_TRUE(b.Bind());
    ASSERT_TRUE(other.Bind());
    EXPECT_NE(a.vertexArray(), 0u);
    EXPECT_EQ(a.vertexArray(), b.vertexArray());
    EXPECT_NE(a.vertexArray(), other.vertexArray());

    // b is refilled and edited: it uploads on its own, and a keeps the shared buffers.
    const uint32_t shared = a.vertexArray();
    b = MeshBuilder::Box({1, 5, 1});
    b.MarkModified();
    ASSERT_TRUE(b.Bind());
    EXPECT_NE(b.vertexArray(), shared);
    EXPECT_EQ(a.vertexArray(), shared);
    EXPECT_EQ(b.bounds().extents.y, 2.5f);

    // The last holder letting go frees them: a new twin uploads afresh.
    { Mesh gone = std::move(a); }
    Mesh again = MeshBuilder::Box({1, 1, 1});
    ASSERT_TRUE(again.Bind());
    EXPECT_NE(again.vertexArray(), 0u);
}

}  // namespace
}  // namespace brevlo::test
