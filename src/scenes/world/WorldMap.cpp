#include "scenes/world/WorldMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "scenes/CollisionMeshes.h"
#include "scenes/world/LevelHurdles.h"
#include "scenes/world/PropMeshes.h"
#include "scenes/world/WorldLayout.h"
#include "scenes/world/WorldProps.h"
#include "scenes/world/WorldTextures.h"

namespace brevlo::world {

using namespace platform;

namespace {

// Cells of 8 m, so a drawn chunk is 128 m square. The grid of 274 x 114 cells gives 18 x 8 chunks,
// the last column and row being only 2 cells deep. Keep this a multiple of 4, or full chunks lose
// their coarse versions.
constexpr int kDrawChunkCells = 16;
// 512 m a side, which covers the whole grid with 5 x 2 colliders.
constexpr int kCollisionChunkCells = 64;
// Side of the square pieces a road is drawn in, metres.
constexpr float kRoadPieceSize = 96.0f;
// Metres from the camera to a terrain chunk beyond which its coarse versions are drawn:
// blocks of 2 x 2 cells, then of 4 x 4.
constexpr float kTerrainLodDistance = 150.0f;
constexpr float kTerrainFarDistance = 300.0f;
// Past this, kerbs and bridge rails are thinner than a pixel.
constexpr float kRoadTrimDistance = 200.0f;

// Repeatable noise from 0 to 1: the same position gives the same value on every run. The floor
// goes through int before uint32_t because converting a negative float straight to unsigned is
// undefined, and much of the map has negative coordinates.
float Jitter(float x, float z) {
    uint32_t h = static_cast<uint32_t>(static_cast<int>(std::floor(x * 3.1f))) * 73856093u ^
                 static_cast<uint32_t>(static_cast<int>(std::floor(z * 2.7f))) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// The clamp lets callers pass a plain ramp such as (slope - 0.28) / 0.1 without checking its
// range: a slope of 0.6 gives 3.2, which counts as 1.
Color Mix(Color a, Color b, float t) { return Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// Layers colours in order, later ones covering earlier ones: grass patches, dry grass, height,
// shore, then steepness. `c` is a point on the ground, and `slope` is the tilt from level as a
// fraction of 90 degrees, so 0.28 is about 25 degrees.
Color TerrainColor(const WorldLayout& layout, Vec3 c, float slope) {
    const Color grass = Color::Hex(0x7BAA4C), lush = Color::Hex(0x5C9140), dry = Color::Hex(0xA9A85C);
    const Color dirt = Color::Hex(0x9A7D57), rock = Color::Hex(0x8C837A), sand = Color::Hex(0xD6C38E);
    const Color mud = Color::Hex(0x8F805F);
    const float patch = 0.5f + 0.5f * std::sin(c.x * 0.011f + std::sin(c.z * 0.019f) * 2.0f) * std::cos(c.z * 0.014f - c.x * 0.004f);
    Color col = Mix(grass, lush, patch);
    col = Mix(col, dry, (0.5f + 0.5f * std::sin(c.x * 0.023f + c.z * 0.017f)) * 0.35f);
    // The upland tint starts at 22 m and is complete at 42 m.
    if (c.y > 22.0f) col = Mix(col, Color::Hex(0x6F8F4A), (c.y - 22.0f) / 20.0f);
    int body = -1;
    const float water = layout.WaterDistance(c.x, c.z, &body);
    // Leaves early, so ground under water is one even colour without slope or jitter.
    if (water < 0.0f) return mud;
    // Sand only on the low bank at the waterline, not up the slopes above it.
    if (body >= 0 && water < 8.0f && c.y < layout.water()[body].level + 1.0f) col = sand;
    // Comes after the sand so that a steep bank still turns to dirt. Dirt is complete at 0.38
    // (about 34 degrees), and rock then takes over between 0.4 and 0.52.
    if (slope > 0.28f) col = Mix(col, dirt, (slope - 0.28f) / 0.1f);
    if (slope > 0.4f) col = Mix(col, rock, (slope - 0.4f) / 0.12f);
    // Brightness varies from 0.94 to 1.04, so neighbouring faces of the same colour can still be
    // told apart.
    const float k = 0.94f + 0.1f * Jitter(c.x, c.z);
    return {col.r * k, col.g * k, col.b * k, 1};
}

// One set is made per build and shared between builders: `plain`, for instance, serves the bridge
// rails, the helipad and its inner disc.
struct Palette {
    std::shared_ptr<Material> terrain, road, kerb, concrete, lot, paint, yellowPaint, water, plain, bridge, plaza;
};

void BuildTerrain(World& world, SceneObject& root, const WorldLayout& layout, const Palette& pal) {
    const int nx = WorldLayout::kGridColumns, nz = WorldLayout::kGridRows;
    const std::vector<float>& heights = layout.GroundGrid();
    // Grid corner to world position. There is one more corner than cells in a row, hence the
    // stride of nx + 1, and i = nx and j = nz are valid.
    auto at = [&](int i, int j) {
        return Vec3{WorldLayout::kMinX + i * WorldLayout::kCell, heights[static_cast<size_t>(j) * (nx + 1) + i],
                    WorldLayout::kMinZ + j * WorldLayout::kCell};
    };
    SceneObject& terrainRoot = world.CreateObject("Terrain", &root);
    // Both triangles of grid cell (i, j), front faces up (clockwise seen from above in
    // this left-handed world); the diagonal alternates so the grid shows no grain.
    auto cellTriangles = [](int i, int j, std::array<std::array<int, 2>, 3> tris[2]) {
        if ((i + j) % 2 == 0) {
            tris[0] = {{{i, j}, {i + 1, j}, {i + 1, j + 1}}};
            tris[1] = {{{i, j}, {i + 1, j + 1}, {i, j + 1}}};
        } else {
            tris[0] = {{{i, j}, {i + 1, j}, {i, j + 1}}};
            tris[1] = {{{i + 1, j}, {i + 1, j + 1}, {i, j + 1}}};
        }
    };
    // Reorders a triangle's corners so that its front faces up.
    auto faceUp = [&](std::array<std::array<int, 2>, 3>& t) {
        const Vec3 a = at(t[0][0], t[0][1]), b = at(t[1][0], t[1][1]), c = at(t[2][0], t[2][1]);
        // The sign of y depends only on the corners' x and z, so steep ground cannot upset it. For
        // the corners (0,0), (1,0), (1,1) of an 8 m cell it is -64, and the last two are swapped.
        if (glm::cross(b - a, c - a).y < 0) std::swap(t[1], t[2]);
    };
    // Adds one triangle with a single colour, taken at its centroid. Corners are not shared
    // between faces, which lets each face have its own colour.
    auto addFace = [&](Mesh& mesh, const std::array<std::array<int, 2>, 3>& t) {
        const Vec3 a = at(t[0][0], t[0][1]), b = at(t[1][0], t[1][1]), c = at(t[2][0], t[2][1]);
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        // abs makes the result independent of the corner order, and min keeps rounding from
        // pushing acos out of its domain, which would give NaN. Dividing by half pi gives 0 for
        // level and 1 for vertical.
        const float slope = std::acos(std::min(std::abs(n.y), 1.0f)) / 1.5707963f;
        // The texture repeats every 8 m, once per cell, and depends on world position, so it runs
        // on across chunk borders.
        auto uv = [](Vec3 p) { return Vec2{p.x, p.z} * 0.125f; };
        MeshBuilder::AddTriangle(mesh, a, b, c, uv(a), uv(b), uv(c), TerrainColor(layout, (a + b + c) / 3.0f, slope), kUp);
    };
    // Cells [i0, i1) x [j0, j1) with each block of step x step cells drawn as a fan round
    // its centre sample: fewer faces, every height still a true one. The rim keeps all
    // its vertices at every step, so chunks drawn at any two steps meet without a crack.
    auto fans = [&](int i0, int i1, int j0, int j1, int step) {
        auto coarse = std::make_shared<Mesh>();
        coarse->name = "TerrainFar";
        const int half = step / 2;
        for (int j = j0; j < j1; j += step) {
            for (int i = i0; i < i1; i += step) {
                // The four loops walk round the block in one direction and add each corner once.
                // Points between corners are added only on sides lying on the chunk's border. An
                // inner block of step 4 thus has 4 rim points, and one with a single border side
                // has 7.
                std::vector<std::array<int, 2>> rim;
                for (int k = 0; k < step; ++k)
                    if (j == j0 || k == 0) rim.push_back({i + k, j});
                for (int k = 0; k < step; ++k)
                    if (i + step == i1 || k == 0) rim.push_back({i + step, j + k});
                for (int k = step; k > 0; --k)
                    if (j + step == j1 || k == step) rim.push_back({i + k, j + step});
                for (int k = step; k > 0; --k)
                    if (i == i0 || k == step) rim.push_back({i, j + k});
                for (size_t k = 0; k < rim.size(); ++k)
                    addFace(*coarse, {{{i + half, j + half}, rim[k], rim[(k + 1) % rim.size()]}});
            }
        }
        coarse->MarkModified();
        MeshBuilder::FinishFor(*coarse, *pal.terrain);
        return coarse;
    };
    // Drawn in small chunks, so cameras and the shadow pass skip what they do not see
    // (every vertex is shaded on one thread by a software rasterizer); collided in large
    // ones, which keeps the number of static bodies down.
    for (int cj = 0; cj * kDrawChunkCells < nz; ++cj) {
        for (int ci = 0; ci * kDrawChunkCells < nx; ++ci) {
            const int i0 = ci * kDrawChunkCells, i1 = std::min(nx, i0 + kDrawChunkCells);
            const int j0 = cj * kDrawChunkCells, j1 = std::min(nz, j0 + kDrawChunkCells);
            auto mesh = std::make_shared<Mesh>();
            mesh->name = "Terrain";
            for (int j = j0; j < j1; ++j) {
                for (int i = i0; i < i1; ++i) {
                    std::array<std::array<int, 2>, 3> tris[2];
                    cellTriangles(i, j, tris);
                    for (const auto& t : tris) addFace(*mesh, t);
                }
            }
            mesh->MarkModified();
            MeshBuilder::FinishFor(*mesh, *pal.terrain);
            SceneObject& chunk = world.CreateObject("TerrainChunk" + std::to_string(ci) + "_" + std::to_string(cj), &terrainRoot);
            MeshRenderer& renderer = chunk.AddComponent<MeshRenderer>(mesh, pal.terrain);
            renderer.castShadows = false;
            // Only steps that divide both sides are used. The last column and row of chunks are 2
            // cells deep, so they get the 2 x 2 version and keep it however far away they are.
            for (const auto& [step, distance] : {std::pair{2, kTerrainLodDistance}, std::pair{4, kTerrainFarDistance}})
                if ((i1 - i0) % step == 0 && (j1 - j0) % step == 0) renderer.AddStandIn(distance, fans(i0, i1, j0, j1, step));
        }
    }
    for (int cj = 0; cj * kCollisionChunkCells < nz; ++cj) {
        for (int ci = 0; ci * kCollisionChunkCells < nx; ++ci) {
            const int i0 = ci * kCollisionChunkCells, i1 = std::min(nx, i0 + kCollisionChunkCells);
            const int j0 = cj * kCollisionChunkCells, j1 = std::min(nz, j0 + kCollisionChunkCells);
            auto collision = std::make_shared<CollisionMesh>();
            // Corners per row of this chunk, one more than its cells. Indices count from the
            // chunk's own first corner: with w = 65, the corner 2 along and 1 up is 67. Corners on
            // a border are repeated in both chunks, so the ground has no gap there.
            const int w = i1 - i0 + 1;
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) collision->vertices.push_back(at(i, j));
            for (int j = j0; j < j1; ++j) {
                for (int i = i0; i < i1; ++i) {
                    std::array<std::array<int, 2>, 3> tris[2];
                    cellTriangles(i, j, tris);
                    for (auto& t : tris) {
                        faceUp(t);
                        for (const auto& v : t) collision->indices.push_back(static_cast<uint32_t>((v[1] - j0) * w + (v[0] - i0)));
                    }
                }
            }
            SceneObject& body = world.CreateObject("TerrainCollider" + std::to_string(ci) + "_" + std::to_string(cj), &terrainRoot);
            body.AddComponent<MeshCollider>(collision);
        }
    }
}

void AddRailCollider(World& world, SceneObject& parent, Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    // Also keeps the division by `len` below from running on two equal points.
    if (len < 0.1f) return;
    SceneObject& rail = world.CreateObject("Railing", &parent);
    rail.transform().SetLocalPosition((a + b) * 0.5f);
    rail.transform().SetLocalRotation(LookRotation(d / len));
    // The extra 0.2 m lets the box reach 0.1 m past each end, so boxes in a row overlap at bends.
    // Measured from the line a-b at asphalt height, it stands from 0.1 m below to 1.2 m above.
    rail.AddComponent<BoxCollider>(Vec3{0.3f, 1.3f, len + 0.2f}, Vec3{0, 0.55f, 0});
}

// For each road, makes one collider from the whole strip, draws the strip in pieces, then looks
// for stretches high above the ground and bridges them. Bridge parts of all roads collect in
// `bridges` and are emitted once at the end, while rail colliders are created as the walk goes.
void BuildRoads(World& world, SceneObject& root, const WorldLayout& layout, const Palette& pal, PropMeshes::Batcher& bridges) {
    SceneObject& roadsRoot = world.CreateObject("Roads", &root);
    SceneObject& bridgeRoot = world.CreateObject("Bridges", &root);
    const Mesh unit = MeshBuilder::Box({1, 1, 1}, Color::White());
    for (const RoadPath& road : layout.roads()) {
        RoadOptions o;
        o.width = road.width;
        o.uvLength = 10.0f;
        // Keeps the asphalt clear of the ground beneath it. A traffic loop has a lift of 0.01, so
        // it lies at 0.03 and draws over a road at 0.02.
        o.lift = 0.02f + road.lift;
        o.closed = road.closed;
        o.kerbWidth = road.kerbs ? 0.45f : 0.0f;
        o.kerbHeight = 0.14f;
        o.kerbStripe = 2.5f;
        o.kerbColor = Color::Hex(0xBDB9B0);
        o.kerbColor2 = Color::Hex(0xA9A59C);
        auto mesh = std::make_shared<Mesh>(MeshBuilder::RoadStrip(road.points, o));
        mesh->name = road.name;
        SceneObject& object = world.CreateObject(road.name, &roadsRoot);
        object.AddComponent<MeshCollider>(CollisionMeshOf(*mesh, 0));
        // A road crosses much of the map: drawn in pieces, the parts out of view are skipped.
        int part = 0;
        for (Mesh& piece : MeshBuilder::SplitByArea(*mesh, kRoadPieceSize)) {
            SceneObject& drawn = world.CreateObject(road.name + "Part" + std::to_string(part++), &object);
            // Must be made before the next statement, which moves `piece` away.
            auto surface = std::make_shared<Mesh>(MeshBuilder::KeepSubmeshes(piece, 1));
            MeshRenderer& renderer = drawn.AddComponent<MeshRenderer>(
                std::make_shared<Mesh>(std::move(piece)), std::vector<std::shared_ptr<Material>>{pal.road, pal.kerb});
            renderer.castShadows = false;
            renderer.mesh->Finish();
            if (road.kerbs) {
                surface->Finish();
                renderer.AddStandIn(kRoadTrimDistance, std::move(surface));
            }
        }

        // Bridges wherever the ground drops away under the asphalt (the river's channel).
        const size_t n = road.points.size();
        // A point more than 1.5 m above the ground also marks three points on either side, so the
        // bridge reaches onto firm land: point 10 marks 7 to 13. The test for i >= 3 avoids
        // unsigned wrap-around near the start. GroundHeight is needed here, since SurfaceHeight
        // would return the asphalt itself.
        std::vector<bool> span(n, false);
        for (size_t i = 0; i < n; ++i) {
            const Vec3 p = road.points[i];
            if (layout.GroundHeight(p.x, p.z) < p.y - 1.5f)
                for (size_t k = (i >= 3 ? i - 3 : 0); k < std::min(n, i + 4); ++k) span[k] = true;
        }
        // Distance of the rails from the centreline: 4.6 m for an 8 m road, just inside the edge
        // of the 9.6 m wide deck.
        const float hw = road.width * 0.5f + 0.6f;
        int bridgeIndex = 0;
        // Has no step of its own: each pass moves `i` either by one point or past a whole bridge.
        for (size_t i = 0; i + 1 < n;) {
            if (!span[i]) {
                ++i;
                continue;
            }
            SceneObject& bridge = world.CreateObject(road.name + "Bridge" + std::to_string(bridgeIndex++), &bridgeRoot);
            size_t k = i;
            // Where the current collider begins on each side. It is closed after three segments or
            // at the bridge's last one, and the next starts there. A bridge over points 7 to 13
            // has six segments and so two colliders per side.
            Vec3 railStart[2];
            for (; k + 1 < n && span[k + 1]; ++k) {
                const Vec3 a = road.points[k], b = road.points[k + 1];
                Vec3 dir = b - a;
                // Flattened so that the rails are offset level on a sloping road. For a road
                // heading along +z, `right` is +x.
                dir.y = 0;
                dir = glm::normalize(dir);
                const Vec3 right{dir.z, 0, -dir.x};
                bridges.AddShared(0, &unit, PropMeshes::Beam(a - Vec3{0, 0.5f, 0}, b - Vec3{0, 0.5f, 0}, road.width + 1.6f, 0.9f),
                                  Color::White(), {&unit});
                for (int side = 0; side < 2; ++side) {
                    const Vec3 off = right * (side == 0 ? -hw : hw);
                    const Vec3 pa = a + off, pb = b + off;
                    if (k == i) railStart[side] = pa;
                    bridges.AddShared(1, &unit, PropMeshes::Beam(pa + Vec3{0, 1.0f, 0}, pb + Vec3{0, 1.0f, 0}, 0.14f, 0.14f));
                    bridges.AddShared(1, &unit, PropMeshes::Beam(pa + Vec3{0, 0.55f, 0}, pb + Vec3{0, 0.55f, 0}, 0.1f, 0.1f));
                    bridges.AddShared(1, &unit, PropMeshes::Place(pa + Vec3{0, 0.5f, 0}, 0, {0.16f, 1.05f, 0.16f}));
                    // One collider per few metres keeps the rail true to the curve.
                    if ((k - i) % 3 == 2 || k + 2 >= n || !span[k + 2]) {
                        AddRailCollider(world, bridge, railStart[side], pb);
                        railStart[side] = pb;
                    }
                }
                // Piers down to the river bed every 12 m or so.
                if ((k - i) % 4 == 2) {
                    const float ground = layout.GroundHeight(a.x, a.z);
                    const float top = a.y - 0.9f;
                    // Skips piers that would be mere stumps. The others go 1 m into the ground:
                    // with asphalt at 8 and ground at 1, the top is 7.1, the height 7.1 and the
                    // foot at 0.
                    if (top - ground > 1.0f) {
                        const Vec3 centre{a.x, (top + ground - 1.0f) * 0.5f, a.z};
                        const float yaw = std::atan2(dir.x, dir.z) * 57.29578f;
                        bridges.AddShared(0, &unit, PropMeshes::Place(centre, yaw, {road.width - 1.0f, top - ground + 1.0f, 1.6f}),
                                          Color::White(), {&unit});
                    }
                }
            }
            // `k` is the bridge's last point, so the search goes on just after it.
            i = k + 1;
        }
    }
    // Decks and piers stay at every distance; rails go where they would be under a pixel.
    bridges.Emit(world, bridgeRoot, "BridgeMesh", {pal.bridge, pal.plain}, true, {kRoadTrimDistance});
}

// Gives each area a collider and a slab under its own turned object. Paint is batched for all
// areas together in world space, which is why `toWorld` repeats the object's position and yaw.
void BuildAreas(World& world, SceneObject& root, const WorldLayout& layout, const Palette& pal) {
    SceneObject& areasRoot = world.CreateObject("Areas", &root);
    PropMeshes::Batcher paint(4096.0f);
    for (const FlatArea& a : layout.areas()) {
        SceneObject& object = world.CreateObject(a.name, &areasRoot);
        object.transform().SetLocalPosition({a.centre.x, a.height, a.centre.y});
        object.transform().SetLocalRotation(AngleAxisDegrees(a.yawDegrees, kUp));
        const Vec2 h = a.halfSize;
        // The slab's top is the area's height exactly: wheels rest on this collider.
        if (a.round) {
            // A square in place of the disc: for a radius of 12 m it is 20.4 m wide, so its sides
            // lie 10.2 m from the centre and its corners about 14.4 m.
            object.AddComponent<BoxCollider>(Vec3{h.x * 1.7f, 1.0f, h.x * 1.7f}, Vec3{0, -0.5f, 0});
        } else {
            object.AddComponent<BoxCollider>(Vec3{h.x * 2, 1.0f, h.y * 2}, Vec3{0, -0.5f, 0});
        }
        const Mat4 toWorld = PropMeshes::Place({a.centre.x, a.height, a.centre.y}, a.yawDegrees);
        // Takes the area's own coordinates, x across and z along the yaw. Slot 0 is white paint, 1
        // yellow and 2 the plain material. Lines lie 0.045 m up, above the discs at 0.02 and 0.03,
        // so they do not flicker against them.
        auto line = [&](Vec2 from, Vec2 to, float width, int slot) {
            paint.Add(slot, MeshBuilder::Box({1, 1, 1}),
                      toWorld * PropMeshes::Beam({from.x, 0.045f, from.y}, {to.x, 0.045f, to.y}, width, 0.02f));
        };
        switch (a.kind) {
            case AreaKind::TruckYard: {
                auto mesh = std::make_shared<Mesh>(MeshBuilder::Box({h.x * 2, 0.4f, h.y * 2}, Color::White(), 0.125f));
                // The box is centred on its origin, so moving it down by half its thickness puts
                // the top level with the collider's. The other slabs do the same.
                MeshBuilder::Transform(*mesh, glm::translate(Mat4(1.0f), Vec3{0, -0.2f, 0}));
                object.AddComponent<MeshRenderer>(mesh, pal.concrete).castShadows = false;
                // Yellow border and a painted stand for the truck along the yard's axis.
                const float m = 1.0f;
                line({-h.x + m, -h.y + m}, {h.x - m, -h.y + m}, 0.25f, 1);
                line({-h.x + m, h.y - m}, {h.x - m, h.y - m}, 0.25f, 1);
                line({-h.x + m, -h.y + m}, {-h.x + m, h.y - m}, 0.25f, 1);
                line({h.x - m, -h.y + m}, {h.x - m, h.y - m}, 0.25f, 1);
                break;
            }
            case AreaKind::CarPark: {
                auto mesh = std::make_shared<Mesh>(MeshBuilder::Box({h.x * 2, 0.4f, h.y * 2}, Color::White()));
                MeshBuilder::Transform(*mesh, glm::translate(Mat4(1.0f), Vec3{0, -0.2f, 0}));
                object.AddComponent<MeshRenderer>(mesh, pal.lot).castShadows = false;
                break;
            }
            case AreaKind::Helipad: {
                auto mesh = std::make_shared<Mesh>(MeshBuilder::Cylinder(h.x, 0.5f, 28, Color::Hex(0x5A5E63)));
                MeshBuilder::Transform(*mesh, glm::translate(Mat4(1.0f), Vec3{0, -0.25f, 0}));
                object.AddComponent<MeshRenderer>(mesh, pal.plain).castShadows = false;
                // The ring and the H, painted on.
                Mesh ring = PropMeshes::Disc(h.x - 1.2f, 28, Color::White());
                // Covers the white disc except for a 1 m band, which leaves the ring. Its colour
                // has to match the slab's.
                Mesh inner = PropMeshes::Disc(h.x - 2.2f, 28, Color::Hex(0x5A5E63));
                paint.Add(0, ring, toWorld * glm::translate(Mat4(1.0f), Vec3{0, 0.02f, 0}));
                paint.Add(2, inner, toWorld * glm::translate(Mat4(1.0f), Vec3{0, 0.03f, 0}));
                line({-2.5f, -4.0f}, {-2.5f, 4.0f}, 1.1f, 0);
                line({2.5f, -4.0f}, {2.5f, 4.0f}, 1.1f, 0);
                line({-2.5f, 0.0f}, {2.5f, 0.0f}, 1.1f, 0);
                break;
            }
            case AreaKind::Plaza: {
                auto mesh = std::make_shared<Mesh>(MeshBuilder::Box({h.x * 2, 0.4f, h.y * 2}, Color::Hex(0xD9CBB2), 0.25f));
                MeshBuilder::Transform(*mesh, glm::translate(Mat4(1.0f), Vec3{0, -0.2f, 0}));
                object.AddComponent<MeshRenderer>(mesh, pal.plaza).castShadows = false;
                break;
            }
        }
    }
    // Bays of the car parks: 4.9 m wide, 6 m deep, in one row around each parking point.
    struct Row {
        Vec2 first;  // centre of the first bay
        int count;
        float areaHeight;
    };
    // The centres are set so that parking points fall on bays: counting from 0, x = 414 is bay 4
    // of the first row and 418.9 is bay 5. Positions are in world space without any turn, and the
    // heights repeat those of the two car parks in the layout, so change them together.
    const Row rows[] = {{{414.0f - 4.9f * 4, 55.0f}, 10, 8.85f}, {{1412.09f - 4.9f * 3, 341.6f}, 5, 6.35f}};
    for (const Row& r : rows) {
        const Mat4 lift = glm::translate(Mat4(1.0f), Vec3{0, r.areaHeight, 0});
        // Ten bays need eleven lines, hence <=. The first lies half a bay, 2.45 m, before the
        // first centre.
        for (int k = 0; k <= r.count; ++k) {
            const float x = r.first.x - 2.45f + 4.9f * k;
            paint.Add(0, MeshBuilder::Box({1, 1, 1}),
                      lift * PropMeshes::Beam({x, 0.045f, r.first.y - 3.0f}, {x, 0.045f, r.first.y + 3.0f}, 0.15f, 0.02f));
        }
        paint.Add(0, MeshBuilder::Box({1, 1, 1}),
                  lift * PropMeshes::Beam({r.first.x - 2.45f, 0.045f, r.first.y + 3.0f},
                                          {r.first.x - 2.45f + 4.9f * r.count, 0.045f, r.first.y + 3.0f}, 0.15f, 0.02f));
    }
    paint.Emit(world, areasRoot, "Markings", {pal.paint, pal.yellowPaint, pal.plain}, false);
}

// Draws each body's surface and fills it with invisible trigger boxes tagged "Water". The body
// objects stay at the origin, so trigger positions are world coordinates. For the river, level 3
// and depth 3.5 give boxes from -1.85 to 2.65.
void BuildWater(World& world, SceneObject& root, const WorldLayout& layout, const Palette& pal, WorldMap& out) {
    SceneObject& waterRoot = world.CreateObject("water", &root);
    out.water = waterRoot;
    auto trigger = [&](SceneObject& body, Vec3 centre, float yaw, Vec3 size) {
        SceneObject& t = world.CreateObject("WaterTrigger", &body);
        t.SetTag("Water");
        t.transform().SetLocalPosition(centre);
        t.transform().SetLocalRotation(AngleAxisDegrees(yaw, kUp));
        auto& box = t.AddComponent<BoxCollider>(size);
        box.SetTrigger(true);
    };
    for (const WaterBody& w : layout.water()) {
        SceneObject& body = world.CreateObject(w.name, &waterRoot);
        // Top of every trigger a little below the surface: a car must sink in to fail.
        const float top = w.level - 0.35f, height = w.depth + 1.0f;
        if (w.lake) {
            // Drawn 7 m wider than the water itself, so that the rising bank cuts the surface off
            // and the disc's edge stays out of sight. The river strip has the same margin.
            auto mesh = std::make_shared<Mesh>(PropMeshes::Disc(w.radius + 7.0f, 36, Color::White()));
            MeshBuilder::Transform(*mesh, glm::translate(Mat4(1.0f), Vec3{w.centre.x, w.level, w.centre.y}));
            body.AddComponent<MeshRenderer>(mesh, pal.water).castShadows = false;
            // Four boxes turned by 45 degrees each make an eight-armed star that approximates the
            // disc. Their corners reach about 1.03 times the radius.
            for (int k = 0; k < 4; ++k)
                trigger(body, {w.centre.x, top - height * 0.5f, w.centre.y}, 45.0f * k, {w.radius * 1.9f, height, w.radius * 0.8f});
        } else {
            std::vector<Vec3> pts;
            for (const Vec2& p : w.path) pts.push_back({p.x, w.level, p.y});
            RoadOptions o;
            o.width = (w.halfWidth + 7.0f) * 2.0f;
            o.uvLength = 24.0f;
            o.lift = 0.0f;
            auto mesh = std::make_shared<Mesh>(MeshBuilder::RoadStrip(pts, o));
            body.AddComponent<MeshRenderer>(mesh, pal.water).castShadows = false;
            // One box per four path segments. The min shortens the last piece: ten points give
            // 0-4, 4-8 and 8-9. The 2 m added to the length overlap neighbouring boxes, and yaw 0
            // points along +z, the box's long axis.
            for (size_t i = 0; i + 1 < w.path.size(); i += 4) {
                const Vec2 a = w.path[i], b = w.path[std::min(i + 4, w.path.size() - 1)];
                const Vec2 d = b - a;
                const float yaw = std::atan2(d.x, d.y) * 57.29578f;
                const Vec2 c = (a + b) * 0.5f;
                trigger(body, {c.x, top - height * 0.5f, c.y}, yaw, {w.halfWidth * 2.0f, height, glm::length(d) + 2.0f});
            }
        }
    }
}

Palette MakePalette() {
    Palette p;
    p.terrain = Material::Create(ShaderKind::Lit, Color::White(), "Terrain");
    RoadMarkingOptions marks;
    p.road = Material::Create(ShaderKind::Lit, Color::White(), "Road");
    // `marks` is captured by value, so the function can still be called after MakePalette has
    // returned.
    p.road->SetMainTexture(Texture::KeptOnGpu([marks] { return ProceduralTextures::RoadMarkings(marks); }));
    p.kerb = Material::Create(ShaderKind::Lit, Color::White(), "Kerb");
    p.concrete = Material::Create(ShaderKind::Lit, Color::Hex(0xC4C1BA), "Concrete");
    p.concrete->SetMainTexture(Texture::KeptOnGpu([] { return WorldTextures::Concrete(); }));
    p.plaza = Material::Create(ShaderKind::Lit, Color::White(), "Paving");
    p.plaza->SetMainTexture(Texture::KeptOnGpu([] { return WorldTextures::Concrete(); }));
    p.lot = Material::Create(ShaderKind::Lit, Color::Hex(0x55585D), "CarPark");
    p.paint = Material::Create(ShaderKind::Lit, Color::Hex(0xF4F4EE), "Paint");
    p.yellowPaint = Material::Create(ShaderKind::Lit, Color::Hex(0xF0C419), "YellowPaint");
    p.plain = Material::Create(ShaderKind::Lit, Color::White(), "Plain");
    p.bridge = Material::Create(ShaderKind::Lit, Color::Hex(0xB5B0A6), "Bridge");
    p.bridge->SetMainTexture(Texture::KeptOnGpu([] { return WorldTextures::Concrete(); }));
    p.water = Material::Create(ShaderKind::Water, Color::Hex(0x3F8FB8, 0.72f), "Water");
    p.water->SetColor("_DeepColor", Color::Hex(0x1B4F72, 0.92f));
    p.water->SetFloat("_WaveScale", 0.3f);
    p.water->SetFloat("_WaveSpeed", 0.8f);
    p.water->SetFloat("_Glossiness", 0.8f);
    p.water->SetMainTexture(Texture::KeptOnGpu([] { return WorldTextures::Ripples(); }));
    return p;
}

}  // namespace

// `level` runs from 1 to 10, as in WorldLayout::Route.
const std::vector<Vec3>& LevelRoute(int level) { return WorldLayout::Get().Route(level); }

// The root comes first because everything else is created beneath it. `out` receives the root, the
// water object, the hurdle sets and the routes.
SceneObject& BuildWorldMap(World& world, WorldMap& out) {
    const WorldLayout& layout = WorldLayout::Get();
    SceneObject& root = world.CreateObject("World");
    out.root = root;
    const Palette pal = MakePalette();
    BuildTerrain(world, root, layout, pal);
    PropMeshes::Batcher bridges;
    BuildRoads(world, root, layout, pal, bridges);
    BuildAreas(world, root, layout, pal);
    BuildWater(world, root, layout, pal, out);
    WorldProps::Build(world, root, layout);
    // Index 0 stands for level 1: "levelHurdles0" is built with level number 1, and the routes
    // below are shifted in the same way.
    for (int i = 0; i < 10; ++i) {
        SceneObject& set = world.CreateObject("levelHurdles" + std::to_string(i), &root);
        LevelHurdles::Build(world, set, i + 1, layout);
        out.levelHurdles[static_cast<size_t>(i)] = set;
    }
    for (int i = 0; i < 10; ++i) out.routes[static_cast<size_t>(i)] = layout.Route(i + 1);
    return root;
}

}  // namespace brevlo::world
