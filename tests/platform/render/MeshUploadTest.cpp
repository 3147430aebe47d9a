// What a mesh keeps once it is on the GPU: a static mesh lets its arrays go but keeps
// its counts, submeshes and bounds; identical static meshes share one set of buffers,
// and editing one of them afterwards leaves its twin drawing what it drew.
#include <memory>

#include <gtest/gtest.h>

#include "platform/render/GpuContext.h"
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

// A builder finishes each mesh as soon as it is made, so a map's arrays never pile up:
// on the GPU at once, before any draw, and the arrays gone with it.
TEST_F(MeshUpload, FinishedMeshIsOnTheGpuBeforeItsFirstDraw) {
    Mesh mesh = MeshBuilder::Box({1, 2, 3});
    const size_t vertices = mesh.vertexCount();
    mesh.Finish();
    EXPECT_NE(mesh.vertexArray(), 0u);
    EXPECT_TRUE(mesh.arraysReleased());
    EXPECT_EQ(mesh.vertexCount(), vertices);
    EXPECT_EQ(mesh.bounds().extents.y, 1.0f);
    const uint32_t uploaded = mesh.vertexArray();
    mesh.Finish();  // twice is harmless
    ASSERT_TRUE(mesh.Bind());
    EXPECT_EQ(mesh.vertexArray(), uploaded) << "drawing does not upload it again";
    EXPECT_EQ(mesh.vertexCount(), vertices);
}

// Without a GL context a finished mesh keeps its arrays (tools and tests read them),
// unless the run never draws: then only counts, submeshes and bounds stay.
TEST(MeshFinish, WithoutRenderingOnlyWhatGameplayReadsStays) {
    if (GpuContext::Current() != 0) GTEST_SKIP() << "needs a process without a GL context";
    struct Case {
        bool headless, dynamic, keepArrays, released;
    };
    for (const Case c : {Case{false, false, false, false}, Case{true, false, false, true}, Case{true, true, false, false},
                         Case{true, false, true, false}}) {
        Mesh::SetHeadless(c.headless);
        Mesh mesh = MeshBuilder::Box({1, 2, 3});
        mesh.submeshes = {{0, 18}, {18, 18}};
        mesh.dynamic = c.dynamic;
        mesh.keepArrays = c.keepArrays;
        const size_t vertices = mesh.vertexCount(), indices = mesh.indexCount();
        mesh.Finish();
        mesh.Finish();
        EXPECT_EQ(mesh.arraysReleased(), c.released);
        EXPECT_EQ(mesh.positions.empty(), c.released);
        EXPECT_EQ(mesh.vertexCount(), vertices);
        EXPECT_EQ(mesh.indexCount(), indices);
        EXPECT_EQ(mesh.GetSubMesh(1).indexCount, 18u);
        EXPECT_EQ(mesh.bounds().extents.z, 1.5f);
    }
    Mesh::SetHeadless(false);
}

}  // namespace
}  // namespace brevlo::test
