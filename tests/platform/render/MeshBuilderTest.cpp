#include <algorithm>
#include <cmath>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace brevlo::test {
namespace {

using namespace platform;

// Volume enclosed by a closed mesh whose faces point outwards (negative if inside out).
float SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Structural promises every builder makes.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(m.positions.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.colors.size(), m.positions.size());
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Stored normals agree with the winding (clockwise seen from the front).
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const Vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-8f) continue;
        ASSERT_GT(glm::dot(face, m.normals[m.indices[i]]), 0.0f) << "triangle " << i / 3;
    }
    // Submeshes tile the index list.
    uint32_t next = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        EXPECT_EQ(m.GetSubMesh(s).indexStart, next);
        next += m.GetSubMesh(s).indexCount;
    }
    EXPECT_EQ(next, m.indices.size());
    const Bounds& b = m.bounds();
    for (const Vec3& p : m.positions) {
        EXPECT_TRUE(glm::all(glm::lessThanEqual(b.min() - 1e-4f, p)) && glm::all(glm::lessThanEqual(p, b.max() + 1e-4f)));
    }
}

struct Solid {
    const char* name;
    std::function<Mesh()> build;
    float volume;     // expected enclosed volume
    float tolerance;  // relative
};

TEST(MeshBuilder, ClosedSolidsAreWellFormedAndEncloseTheirVolumeFacingOut) {
    constexpr float kPi = 3.14159265f;
    const Solid solids[] = {
        {"box", [] { return MeshBuilder::Box({2, 3, 4}); }, 24.0f, 1e-4f},
        {"wedge", [] { return MeshBuilder::Wedge({2, 1, 4}); }, 4.0f, 1e-4f},
        // An n-gon of circumradius r has area n r^2 sin(2 pi / n) / 2.
        {"cylinder", [] { return MeshBuilder::Cylinder(1.0f, 2.0f, 8); }, 8 * std::sin(2 * kPi / 8) / 2 * 2.0f, 1e-4f},
        {"sphere", [] { return MeshBuilder::Sphere(1.0f, 24, 16); }, 4.0f / 3.0f * kPi, 0.05f},
    };
    for (const Solid& s : solids) {
        const Mesh m = s.build();
        ExpectWellFormed(m, s.name);
        EXPECT_NEAR(SignedVolume(m), s.volume, s.volume * s.tolerance) << s.name;
    }
}

TEST(MeshBuilder, BoxIsCentredWithFlatFaces) {
    const Mesh m = MeshBuilder::Box({2, 3, 4});
    EXPECT_EQ(m.vertexCount(), 24u);  // four corners per face: no sharing across edges
    EXPECT_EQ(m.triangleCount(), 12u);
    EXPECT_NEAR(glm::length(m.bounds().center), 0.0f, 1e-5f);
    EXPECT_NEAR(m.bounds().size().y, 3.0f, 1e-5f);
}

TEST(MeshBuilder, CylinderCapsAreSharedCornerPolygons) {
    // Eight side quads (four corners each) and two octagons of eight corners, six
    // triangles each: no centre point, no corner repeated within a cap.
    const Mesh m = MeshBuilder::Cylinder(1.0f, 2.0f, 8);
    EXPECT_EQ(m.triangleCount(), 8u * 2 + 2 * 6);
    EXPECT_EQ(m.vertexCount(), 8u * 4 + 2 * 8);
    const Mesh open = MeshBuilder::Cylinder(1.0f, 2.0f, 8, Color::White(), false);
    EXPECT_EQ(open.triangleCount(), 8u * 2);
}

TEST(MeshBuilder, PlaneFacesUpWithTiledUvs) {
    const Mesh m = MeshBuilder::Plane({10, 6}, 5, 3, Color::White(), {2, 4});
    ExpectWellFormed(m, "plane");
    EXPECT_EQ(m.triangleCount(), 30u);
    float maxU = 0, maxV = 0;
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        EXPECT_NEAR(m.normals[i].y, 1.0f, 1e-5f);
        maxU = std::max(maxU, m.uvs[i].x);
        maxV = std::max(maxV, m.uvs[i].y);
    }
    EXPECT_FLOAT_EQ(maxU, 2.0f);
    EXPECT_FLOAT_EQ(maxV, 4.0f);
}

TEST(MeshBuilder, RoadStripHasTheRequestedWidthAndUvsAlongItsLength) {
    RoadOptions o;
    o.width = 8.0f;
    o.uvLength = 5.0f;
    o.lift = 0.0f;
    const std::vector<Vec3> path = {{0, 0, 0}, {0, 0, 30}, {20, 0, 50}};
    const Mesh m = MeshBuilder::RoadStrip(path, o);
    ExpectWellFormed(m, "road");
    ASSERT_EQ(m.subMeshCount(), 1);
    const float length = MeshBuilder::PolylineLength(path);
    float maxV = 0;
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        maxV = std::max(maxV, m.uvs[i].y);
        EXPECT_GT(m.normals[i].y, 0.99f) << "a flat road faces up";
    }
    EXPECT_NEAR(maxV * o.uvLength, length, 1e-3f);
    // On the straight first segment the edges sit width/2 either side of the centre
    // line: u = 0 on the left (-x when driving along +z), u = 1 on the right.
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        if (m.positions[i].z > 1e-3f) continue;
        EXPECT_NEAR(m.positions[i].x, m.uvs[i].x < 0.5f ? -4.0f : 4.0f, 1e-4f);
    }
}

TEST(MeshBuilder, RoadStripKeepsItsWidthThroughABend) {
    RoadOptions o;
    o.width = 6.0f;
    o.lift = 0.0f;
    const std::vector<Vec3> path = {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}};  // a right-angle turn
    const Mesh m = MeshBuilder::RoadStrip(path, o);
    // The mitred corner: distance from the bend point to each edge corner is
    // (w/2) * sqrt(2), and the perpendicular distance to both legs is w/2.
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        const Vec3 p = m.positions[i];
        if (std::abs(m.uvs[i].y * o.uvLength - 20.0f) > 1e-3f) continue;
        EXPECT_NEAR(glm::length(p - path[1]), 3.0f * std::sqrt(2.0f), 1e-3f);
    }
}

TEST(MeshBuilder, RoadKerbsGoIntoASecondSubmeshOnBothEdges) {
    RoadOptions o;
    o.width = 6.0f;
    o.kerbWidth = 0.5f;
    o.kerbHeight = 0.2f;
    o.lift = 0.0f;
    const Mesh m = MeshBuilder::RoadStrip({{0, 0, 0}, {0, 0, 12}}, o);
    ExpectWellFormed(m, "road with kerbs");
    ASSERT_EQ(m.subMeshCount(), 2);
    const SubMesh kerbs = m.GetSubMesh(1);
    float lo = 1e9f, hi = -1e9f, top = 0;
    for (uint32_t k = 0; k < kerbs.indexCount; ++k) {
        const Vec3 p = m.positions[m.indices[kerbs.indexStart + k]];
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
        top = std::max(top, p.y);
    }
    EXPECT_NEAR(lo, -3.5f, 1e-4f);
    EXPECT_NEAR(hi, 3.5f, 1e-4f);
    EXPECT_NEAR(top, 0.2f, 1e-4f);
}

TEST(MeshBuilder, TerrainFollowsItsHeightFunctionAndColoursSteepFacesAsRock) {
    TerrainOptions o;
    o.size = {40, 40};
    o.cellsX = o.cellsZ = 8;
    o.height = [](float x, float z) { return x > 10 ? (x - 10) * 3.0f : 0.1f * z; };
    const Mesh m = MeshBuilder::Terrain(o);
    ExpectWellFormed(m, "terrain");
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        const Vec3 p = m.positions[i];
        EXPECT_NEAR(p.y, o.height(p.x, p.z), 1e-4f);
        EXPECT_GT(m.normals[i].y, 0.0f) << "terrain faces up";
    }
    // A 3:1 slope is rock-coloured; the gentle part is not.
    const Color rock = MeshBuilder::DefaultTerrainColor(5, 0.9f);
    bool sawRock = false, sawGrass = false;
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        const Color c = m.colors[i];
        const bool rocky = std::abs(c.r - rock.r) < 0.08f && std::abs(c.g - rock.g) < 0.08f;
        if (m.positions[i].x > 12) sawRock |= rocky;
        if (m.positions[i].x < 5) sawGrass |= !rocky;
    }
    EXPECT_TRUE(sawRock);
    EXPECT_TRUE(sawGrass);
}

TEST(MeshBuilder, TerrainTilesCoverTheSameGroundAsOneTerrain) {
    TerrainOptions o;
    o.size = {64, 32};
    o.centre = {100, -50};
    o.cellsX = 16;
    o.cellsZ = 8;
    o.height = [](float x, float z) { return std::sin(x * 0.1f) + z * 0.01f; };
    const Mesh whole = MeshBuilder::Terrain(o);
    const std::vector<Mesh> tiles = MeshBuilder::TerrainTiles(o, 4, 2);
    ASSERT_EQ(tiles.size(), 8u);
    size_t triangles = 0;
    Vec3 lo{1e9f}, hi{-1e9f};
    for (const Mesh& t : tiles) {
        ExpectWellFormed(t, "tile");
        triangles += t.triangleCount();
        lo = glm::min(lo, t.bounds().min());
        hi = glm::max(hi, t.bounds().max());
        EXPECT_LT(t.bounds().size().x, 16.0f + 1e-3f);
    }
    EXPECT_EQ(triangles, whole.triangleCount());
    EXPECT_NEAR(lo.x, whole.bounds().min().x, 1e-3f);
    EXPECT_NEAR(hi.z, whole.bounds().max().z, 1e-3f);
}

TEST(MeshBuilder, MirroringTransformKeepsFacesPointingOut) {
    Mesh m = MeshBuilder::Box({1, 2, 3});
    MeshBuilder::Transform(m, glm::scale(Mat4(1.0f), Vec3{-1, 1, 1}) * glm::translate(Mat4(1.0f), Vec3{5, 0, 0}));
    ExpectWellFormed(m, "mirrored box");
    EXPECT_NEAR(SignedVolume(m), 6.0f, 1e-3f);
    EXPECT_NEAR(m.bounds().center.x, -5.0f, 1e-4f);
}

TEST(MeshBuilder, CombineMergesPartsPerSubmeshWithTransformsAndTints) {
    RoadOptions o;
    o.kerbWidth = 0.3f;
    const Mesh road = MeshBuilder::RoadStrip({{0, 0, 0}, {0, 0, 10}}, o);  // two submeshes
    const Mesh box = MeshBuilder::Box({1, 1, 1}, Color::White());
    const Mesh merged = MeshBuilder::Combine({
        {&box, glm::translate(Mat4(1.0f), Vec3{0, 10, 0}), Color::Red()},
        {&road, Mat4(1.0f)},
        {&box, glm::translate(Mat4(1.0f), Vec3{0, -10, 0})},
    });
    ExpectWellFormed(merged, "combined");
    ASSERT_EQ(merged.subMeshCount(), 2);
    EXPECT_EQ(merged.GetSubMesh(0).indexCount, box.indices.size() * 2 + road.GetSubMesh(0).indexCount);
    EXPECT_EQ(merged.GetSubMesh(1).indexCount, road.GetSubMesh(1).indexCount);
    EXPECT_NEAR(merged.bounds().max().y, 10.5f, 1e-4f);
    EXPECT_NEAR(merged.bounds().min().y, -10.5f, 1e-4f);
    // The tinted copy is red, the other keeps white.
    int red = 0;
    for (size_t i = 0; i < merged.vertexCount(); ++i)
        if (merged.positions[i].y > 9 && merged.colors[i] == Color::Red()) ++red;
    EXPECT_EQ(red, 24);
}

TEST(MeshBuilder, AppendAddsToAnExistingMesh) {
    Mesh m = MeshBuilder::Box({1, 1, 1});
    MeshBuilder::Append(m, MeshBuilder::Box({1, 1, 1}), glm::translate(Mat4(1.0f), Vec3{3, 0, 0}));
    ExpectWellFormed(m, "appended");
    EXPECT_EQ(m.vertexCount(), 48u);
    EXPECT_NEAR(SignedVolume(m), 2.0f, 1e-4f);
    EXPECT_NEAR(m.bounds().max().x, 3.5f, 1e-4f);
}

TEST(MeshBuilder, SplitByAreaAndKeepSubmeshesLoseNoFaceOfWhatTheyKeep) {
    RoadOptions o;
    o.width = 8.0f;
    o.kerbWidth = 0.5f;
    o.uvLength = 10.0f;
    std::vector<Vec3> line;  // a winding 230 m road, a point every 5 m as the map's roads have
    for (int i = 0; i <= 46; ++i) line.push_back({i * 5.0f, std::sin(i * 0.2f), 30.0f * std::sin(i * 0.1f)});
    const Mesh road = MeshBuilder::RoadStrip(line, o);
    ASSERT_EQ(road.subMeshCount(), 2);
    const float cell = 50.0f;
    const std::vector<Mesh> pieces = MeshBuilder::SplitByArea(road, cell);
    ASSERT_GE(pieces.size(), 5u);

    // Every triangle of every submesh lands in exactly one piece, with its corners and
    // their attributes unchanged (so texture stripes stay continuous across cuts).
    std::multiset<std::vector<float>> before, after;
    auto corners = [](const Mesh& m, int sub, std::multiset<std::vector<float>>& into) {
        const SubMesh sm = m.GetSubMesh(sub);
        for (uint32_t k = 0; k < sm.indexCount; k += 3) {
            std::vector<float> key{static_cast<float>(sub)};
            for (uint32_t c = 0; c < 3; ++c) {
                const uint32_t i = m.indices[sm.indexStart + k + c];
                key.insert(key.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, m.uvs[i].x, m.uvs[i].y});
            }
            into.insert(key);
        }
    };
    for (int s = 0; s < 2; ++s) corners(road, s, before);

    // Its surface alone (the far stand-in): the same surface faces, no kerb, no spare vertex.
    const Mesh surface = MeshBuilder::KeepSubmeshes(road, 1);
    ASSERT_EQ(surface.subMeshCount(), 2);
    EXPECT_EQ(surface.GetSubMesh(1).indexCount, 0u);
    std::multiset<std::vector<float>> roadSurface, kept;
    corners(road, 0, roadSurface);
    corners(surface, 0, kept);
    EXPECT_EQ(kept, roadSurface);
    std::vector<bool> usedBySurface(surface.vertexCount(), false);
    for (uint32_t i : surface.indices) usedBySurface[i] = true;
    EXPECT_EQ(std::count(usedBySurface.begin(), usedBySurface.end(), false), 0);

    for (const Mesh& piece : pieces) {
        ASSERT_EQ(piece.subMeshCount(), 2);
        ExpectWellFormed(piece, "piece");
        // A piece holds only the vertices its faces use, and all of them in its cell
        // (give or take a face straddling the border).
        std::vector<bool> used(piece.vertexCount(), false);
        for (uint32_t i : piece.indices) used[i] = true;
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
        const Bounds& b = piece.bounds();
        EXPECT_LT(b.max().x - b.min().x, cell + 20.0f);
        EXPECT_LT(b.max().z - b.min().z, cell + 20.0f);
        for (int s = 0; s < 2; ++s) corners(piece, s, after);
    }
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace brevlo::test
