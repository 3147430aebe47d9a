/*
 * Places the scenery of the map from a WorldLayout: buildings, lamps, signs, yard fences, parked
 * cars and trees. Build works kind by kind and gathers most meshes in shared batches, which are
 * emitted into the scene at the very end, while box colliders are created at once as separate
 * objects. Buildings come first because they record the footprints that later keep trees out of
 * them. Building choices draw on one seeded generator in a fixed order; trees use a hash of their
 * grid cell instead, so neither disturbs the other's numbers.
 */
#include "scenes/world/WorldProps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "scenes/world/PropMeshes.h"
#include "scenes/world/WorldLayout.h"
#include "scenes/world/WorldTextures.h"

namespace brevlo::world {

using namespace platform;

namespace {

// Degrees per radian. Yaw is passed around in degrees and divided by this before cos and sin.
constexpr float kDeg = 57.29578f;

// Deterministic 0..1 values, so every build places the same props.
struct Rng {
    // Must start non-zero: the shifts and xors below turn zero into zero forever.
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Keeps the low 24 bits, which a float holds exactly. Both 0 and 1 can come out, so code
        // that picks an array entry multiplies by slightly less than the entry count.
        return static_cast<float>(state & 0xFFFFFF) / 16777215.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// A 0..1 value that depends on the cell alone, not on how many calls came before. Negative cells
// are fine, since the casts and products wrap as unsigned numbers. Callers shift x or z by a
// constant to get further unrelated values for the same cell.
float CellHash(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}

struct Footprint {
    Vec2 centre;
    float radius;
};

// Treats everything as circles seen from above. Circles that just touch count as free, and an
// empty list is always free.
bool FreeOf(const std::vector<Footprint>& taken, Vec2 p, float radius) {
    for (const Footprint& f : taken)
        if (glm::length(f.centre - p) < f.radius + radius) return false;
    return true;
}

// Measures to the waypoints themselves, not to the lines between them, in the ground plane; height
// is ignored. It walks all ten routes, so callers put the cheaper tests first where they can.
bool NearRoute(const WorldLayout& layout, Vec2 p, float distance) {
    for (int level = 1; level <= 10; ++level)
        for (const Vec3& q : layout.Route(level))
            if (glm::length(Vec2{q.x, q.z} - p) < distance) return true;
    return false;
}

enum class District { Town, Industry, Country };

// Yards are tested before towns, so where the circles overlap industry wins. The town point {430,
// 40} is itself about 102 m from the yard at {508, -26}, inside its 120 m, and therefore counts as
// Industry.
District DistrictAt(Vec2 p) {
    const Vec2 towns[] = {{-250, 260}, {-350, 235}, {430, 40}, {1400, 340}, {1190, 336}, {-150, -90}};
    const Vec2 yards[] = {{-347, -145}, {432, -88}, {940, 160}, {1478, 441}, {508, -26}};
    for (const Vec2& y : yards)
        if (glm::length(p - y) < 120.0f) return District::Industry;
    for (const Vec2& t : towns)
        if (glm::length(p - t) < 150.0f) return District::Town;
    return District::Country;
}

// Past this many metres a tree is a handful of pixels: the coarse stand-in looks the same;
// past the second, a few pixels: a four-sided cone or a diamond.
constexpr float kTreeLodDistance = 60.0f;
constexpr float kTreeFarDistance = 250.0f;
constexpr float kDetailLodDistance = 100.0f;

// The part collectors together with the unit meshes they are given by address, so both live
// equally long. Unit meshes are white and about one metre in size or radius; each placement
// supplies the scale and colour.
struct Batches {
    PropMeshes::Batcher walls, cladding, plain, trees;
    Mesh unit = MeshBuilder::Box({1, 1, 1});
    // A four-sided cone of radius 0.70711 has a base diagonal of 1.41421, which makes its base a 1
    // x 1 square.
    Mesh pyramid = PropMeshes::Cone(0.70711f, 1.0f, 4, Color::White());
    Mesh cone = PropMeshes::Cone(1.0f, 1.0f, 7, Color::White());
    Mesh blob = MeshBuilder::Sphere(1.0f, 7, 5, Color::White());
    // What a tree is drawn with beyond kTreeLodDistance: a third of the faces, no trunk.
    Mesh coarseCone = PropMeshes::Cone(1.0f, 1.0f, 5, Color::White());
    Mesh coarseBlob = MeshBuilder::Sphere(1.0f, 5, 3, Color::White());
    Mesh farCone = PropMeshes::Cone(1.0f, 1.0f, 4, Color::White(), false);
    Mesh farBlob = MeshBuilder::Sphere(1.0f, 4, 2, Color::White());
    Mesh trunk = MeshBuilder::Cylinder(1.0f, 1.0f, 6, Color::White(), false);
    Mesh wheel = MeshBuilder::Cylinder(0.34f, 0.24f, 8, Color::Hex(0x1E1E1E));
};

// Fits a box building to sloping ground and gives it a collider of exactly the same box. The
// caller must already have checked that the spot is free. It takes one number from rng for the
// tint, which is part of the fixed draw order.
void AddBuilding(World& world, SceneObject& colliders, const WorldLayout& layout, Batches& b, Vec2 c, float yaw, Vec3 size,
                 District district, Rng& rng) {
    const float cy = std::cos(yaw / kDeg), sy = std::sin(yaw / kDeg);
    float lo = 1e9f, hi = -1e9f;
    // Samples the ground at the four corners (k 0 to 3) and the centre (k 4), turning each local
    // offset by the yaw.
    for (int k = 0; k < 5; ++k) {
        const float u = (k == 4 ? 0.0f : ((k & 1) ? 0.5f : -0.5f)) * size.x;
        const float v = (k == 4 ? 0.0f : ((k & 2) ? 0.5f : -0.5f)) * size.z;
        const float g = layout.GroundHeight(c.x + u * cy + v * sy, c.y - u * sy + v * cy);
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    // Walls start 0.6 m under the lowest sample and end size.y above the highest, so no gap opens
    // on a slope. With samples from 10 to 12 and size.y 6, base is 9.4, height 8.6 and the top 18.
    const float base = lo - 0.6f;
    const float height = size.y + (hi - base);
    const Vec3 centre{c.x, base + height * 0.5f, c.y};
    const Vec3 box{size.x, height, size.z};
    if (district == District::Industry) {
        const Color tints[] = {Color::Hex(0xB8C4CC), Color::Hex(0xD9D2C3), Color::Hex(0x9FB3A0), Color::Hex(0xC9A27E)};
        const Color tint = tints[static_cast<int>(rng.Next() * 3.99f)];
        b.cladding.Add(0, MeshBuilder::Box(box, tint, 0.2f), PropMeshes::Place(centre, yaw));
        b.plain.AddShared(0, &b.unit, PropMeshes::Place({c.x, base + height + 0.2f, c.y}, yaw, {size.x + 0.6f, 0.4f, size.z + 0.6f}),
                          Color::Hex(0x6B7076), {&b.unit});
        // Roller doors on the long side facing the road (-z of the building).
        for (int d = -1; d <= 1; d += 2) {
            // The door centre is 2.4 m above the highest ground sample and the door 4.6 m tall, so
            // its lower edge clears that ground by 0.1 m. It stands out from the wall, with its
            // back 1 cm inside, so the two faces do not flicker.
            const Vec3 local{d * size.x * 0.22f, hi - base + 2.4f - height * 0.5f, -size.z * 0.5f - 0.05f};
            const Vec3 at = centre + Vec3{local.x * cy + local.z * sy, local.y, -local.x * sy + local.z * cy};
            b.plain.AddShared(0, &b.unit, PropMeshes::Place(at, yaw, {4.0f, 4.6f, 0.12f}), Color::Hex(0x50565C), {&b.unit});
        }
    } else {
        const Color tints[] = {Color::Hex(0xF2D7B6), Color::Hex(0xE8E2D0), Color::Hex(0xC9DDE8), Color::Hex(0xF0C7BC),
                               Color::Hex(0xD9E5C3), Color::Hex(0xFFF1C9)};
        const Color tint = tints[static_cast<int>(rng.Next() * 5.99f)];
        b.walls.Add(0, MeshBuilder::Box(box, tint, 0.25f), PropMeshes::Place(centre, yaw));
    }
    SceneObject& col = world.CreateObject("Building", &colliders);
    col.transform().SetLocalPosition(centre);
    col.transform().SetLocalRotation(AngleAxisDegrees(yaw, kUp));
    col.AddComponent<BoxCollider>(box);
}

// The roof overhangs by 0.4 m on each side and rises 0.4 of the shorter side: a 10 x 8 house gets
// a 10.8 x 8.8 roof 3.2 m high. The 45 degree turn stands last in the product so that it acts
// before the stretch; the other way round the base would be skewed.
void AddRoof(Batches& b, Vec2 c, float yaw, float top, Vec3 size, Color roof) {
    // A hip roof: the unit pyramid (base 1 x 1 once turned by 45 degrees) stretched over the walls.
    const Mat4 m = PropMeshes::Place({c.x, top, c.y}, yaw, {size.x + 0.8f, std::min(size.x, size.z) * 0.4f, size.z + 0.8f}) *
                   glm::mat4_cast(AngleAxisDegrees(45.0f, kUp));
    b.plain.AddShared(0, &b.pyramid, m, roof, {&b.pyramid});
}

}  // namespace

// Tells whether a circle is clear of roads, flat areas and water, and refuses anything outside the
// inner map rectangle. It knows nothing of placed buildings or level routes, so callers test those
// with FreeOf and NearRoute.
bool WorldProps::IsClear(const WorldLayout& layout, float x, float z, float radius) {
    if (x < -470 || x > 1590 || z < -245 || z > 545) return false;
    // The search reach must not be less than the clearance tested below. Radius + 12 covers half
    // width + radius + 3 for roads up to 18 m wide. A negative road index means none was found.
    const WorldLayout::RoadHit road = layout.NearestRoad(x, z, radius + 12.0f);
    if (road.road >= 0 && road.distance < layout.roads()[road.road].width * 0.5f + radius + 3.0f) return false;
    for (const FlatArea& a : layout.areas()) {
        // 1.42 is just over the square root of 2, so the circle encloses the area whatever its
        // yaw: half sizes 20 and 10 give 28.4 m before the margins.
        const float r = std::max(a.halfSize.x, a.halfSize.y) * 1.42f + radius + 4.0f;
        if (glm::length(Vec2{x, z} - a.centre) < r) return false;
    }
    if (layout.WaterDistance(x, z) < radius + 5.0f) return false;
    return true;
}

// Position is the ground point under the middle of the car: the wheels have radius 0.34 and sit at
// height 0.34. Each car has its own mesh because the paint is built into it, while the material is
// created on the first call and shared by all.
void WorldProps::AddParkedCar(World& world, SceneObject& parent, Vec3 position, float yawDegrees, Color paint) {
    Mesh car;
    const Mesh body = MeshBuilder::Box({1.8f, 0.7f, 4.2f}, paint);
    const Mesh cabin = MeshBuilder::Box({1.6f, 0.6f, 2.2f}, Color::Hex(0x33485E));
    const Mesh wheel = MeshBuilder::Cylinder(0.34f, 0.24f, 8, Color::Hex(0x1E1E1E));
    MeshBuilder::Append(car, body, glm::translate(Mat4(1.0f), Vec3{0, 0.65f, 0}));
    MeshBuilder::Append(car, cabin, glm::translate(Mat4(1.0f), Vec3{0, 1.3f, -0.2f}));
    for (int k = 0; k < 4; ++k) {
        const Vec3 at{(k & 1) ? 0.85f : -0.85f, 0.34f, (k & 2) ? 1.35f : -1.35f};
        // Turns the wheel's axis from upright to crosswise.
        MeshBuilder::Append(car, wheel, glm::translate(Mat4(1.0f), at) * glm::mat4_cast(AngleAxisDegrees(90, {0, 0, 1})));
    }
    car.submeshes.clear();
    car.MarkModified();
    SceneObject& object = world.CreateObject("ParkedCar", &parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalRotation(AngleAxisDegrees(yawDegrees, kUp));
    static const auto material = Material::Create(ShaderKind::Lit, Color::White(), "ParkedCar");
    object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(car)), material);
    object.AddComponent<BoxCollider>(Vec3{1.9f, 1.6f, 4.3f}, Vec3{0, 0.8f, 0});
}

// The order of the passes matters: footprints must be complete before trees are tested, and every
// part must be added before the batches are emitted.
void WorldProps::Build(World& world, SceneObject& root, const WorldLayout& layout) {
    SceneObject& props = world.CreateObject("Props", &root);
    SceneObject& colliders = world.CreateObject("PropColliders", &props);
    Batches b;
    Rng rng{0x9E3779B9u};
    std::vector<Footprint> taken;

    // Buildings along the roads, facing them.
    for (const RoadPath& road : layout.roads()) {
        const float hw = road.width * 0.5f;
        // Leaves out the ends of the road, where junctions or yards may lie. The bound is written
        // as i + 4 so that a short road cannot wrap the unsigned size; with eight points or fewer
        // it gets no buildings.
        for (size_t i = 4; i + 4 < road.points.size(); i += 8) {
            const Vec3 a = road.points[i], n = road.points[i + 1];
            Vec2 dir{n.x - a.x, n.z - a.z};
            // Neighbouring road points must differ in x or z, as a zero vector cannot be
            // normalized.
            dir = glm::normalize(dir);
            // Heading along +z, {0, 1}, gives right as +x, {1, 0}.
            const Vec2 right{dir.y, -dir.x};
            for (int side = -1; side <= 1; side += 2) {
                const Vec2 at{a.x, a.z};
                const District district = DistrictAt(at);
                const float chance = district == District::Country ? 0.18f : 0.8f;
                // A rejected side uses up one number and a kept one several more, so adding or
                // removing a draw here changes all buildings after it.
                if (rng.Next() > chance) continue;
                // Braces evaluate their entries from left to right, which fixes the order of the
                // three draws; a call with parentheses would not.
                Vec3 size = district == District::Industry ? Vec3{rng.Range(18, 28), rng.Range(7, 10), rng.Range(12, 18)}
                          : district == District::Town     ? Vec3{rng.Range(8, 13), rng.Range(4, 13), rng.Range(8, 11)}
                                                           : Vec3{rng.Range(8, 11), rng.Range(4, 6), rng.Range(7, 9)};
                // Puts the front wall 7 to 11 m from the road edge, whatever the depth of the
                // building.
                const float offset = hw + 7.0f + size.z * 0.5f + rng.Range(0, 4);
                const Vec2 c = at + right * (offset * side);
                // Half the diagonal of the footprint, so the circle holds at any yaw: 12 x 9 gives
                // 7.5 m.
                const float radius = glm::length(Vec2{size.x, size.z}) * 0.5f;
                if (!IsClear(layout, c.x, c.y, radius) || !FreeOf(taken, c, radius + 2.0f) || NearRoute(layout, c, radius + 8.0f))
                    continue;
                // The building's -z face looks at the road.
                const Vec2 face = -right * static_cast<float>(side);
                // With right {1, 0} and side 1, face is {-1, 0} and yaw 90, which turns the local
                // -z axis to -x, back toward the road.
                const float yaw = std::atan2(-face.x, -face.y) * kDeg;
                taken.push_back({c, radius});
                AddBuilding(world, colliders, layout, b, c, yaw, size, district, rng);
                if (district != District::Industry) {
                    const Color roofs[] = {Color::Hex(0xB5523B), Color::Hex(0x8A4B3A), Color::Hex(0x5E6B78), Color::Hex(0x9C6B3E)};
                    // Repeats the ground samples of AddBuilding. Both must use the same points,
                    // because the wall top is the highest sample plus size.y and the roof has to
                    // start there.
                    float top = -1e9f;
                    const float cy = std::cos(yaw / kDeg), sy = std::sin(yaw / kDeg);
                    for (int k = 0; k < 5; ++k) {
                        const float u = (k == 4 ? 0.0f : ((k & 1) ? 0.5f : -0.5f)) * size.x;
                        const float v = (k == 4 ? 0.0f : ((k & 2) ? 0.5f : -0.5f)) * size.z;
                        const float g = layout.GroundHeight(c.x + u * cy + v * sy, c.y - u * sy + v * cy);
                        top = std::max(top, g);
                    }
                    AddRoof(b, c, yaw, top + size.y, size, roofs[static_cast<int>(rng.Next() * 3.99f)]);
                }
            }
        }
    }

    // Street lamps on the level roads, alternating sides every 48 m.
    for (const RoadPath& road : layout.roads()) {
        if (road.closed) continue;
        const float hw = road.width * 0.5f;
        int side = 1;
        // The side flips in the loop step, so it also flips for points skipped on bridges.
        for (size_t i = 6; i + 2 < road.points.size(); i += 16, side = -side) {
            const Vec3 a = road.points[i], n = road.points[i + 1];
            if (layout.GroundHeight(a.x, a.z) < a.y - 1.0f) continue;  // not on bridges
            Vec2 dir = glm::normalize(Vec2{n.x - a.x, n.z - a.z});
            const Vec2 right{dir.y, -dir.x};
            const Vec2 p = Vec2{a.x, a.z} + right * ((hw + 1.3f) * side);
            const float g = layout.GroundHeight(p.x, p.y);
            const float yaw = std::atan2(right.x * -side, right.y * -side) * kDeg;
            b.plain.AddShared(0, &b.unit, PropMeshes::Place({p.x, g + 3.5f, p.y}, yaw, {0.18f, 7.0f, 0.18f}), Color::Hex(0x5D646B));
            // The pole stands 1.3 m outside the road edge and the arm reaches 1.6 m back, so the
            // lamp head hangs 0.3 m inside the edge.
            const Vec3 tip = Vec3{p.x, g + 7.0f, p.y} + Vec3{-right.x * side, 0, -right.y * side} * 1.6f;
            b.plain.AddShared(0, &b.unit, PropMeshes::Beam({p.x, g + 7.0f, p.y}, tip, 0.12f, 0.12f), Color::Hex(0x5D646B));
            b.plain.AddShared(0, &b.unit, PropMeshes::Place(tip - Vec3{0, 0.12f, 0}, yaw, {0.35f, 0.18f, 0.7f}), Color::Hex(0xFFF3C4));
        }
        // A sign where the road begins: a post and a blue board.
        const Vec3 s = road.points[std::min<size_t>(10, road.points.size() - 1)];
        const Vec3 s1 = road.points[std::min<size_t>(11, road.points.size() - 1)];
        Vec2 dir{s1.x - s.x, s1.z - s.z};
        if (glm::length(dir) > 1e-3f) {
            dir = glm::normalize(dir);
            const Vec2 right{dir.y, -dir.x};
            const Vec2 p = Vec2{s.x, s.z} + right * (hw + 1.6f);
            const float g = layout.GroundHeight(p.x, p.y);
            const float yaw = std::atan2(dir.x, dir.y) * kDeg;
            b.plain.AddShared(0, &b.unit, PropMeshes::Place({p.x, g + 1.3f, p.y}, yaw, {0.12f, 2.6f, 0.12f}), Color::Hex(0x9AA1A8));
            b.plain.AddShared(0, &b.unit, PropMeshes::Place({p.x, g + 2.6f, p.y}, yaw, {1.8f, 1.0f, 0.08f}), Color::Hex(0x2F6FB5),
                              {&b.unit});
        }
    }

    // Fences round the truck yards, open where a road or a route passes.
    SceneObject& fences = world.CreateObject("Fences", &props);
    for (const FlatArea& a : layout.areas()) {
        if (a.kind != AreaKind::TruckYard) continue;
        const Mat4 place = PropMeshes::Place({a.centre.x, 0, a.centre.y}, a.yawDegrees);
        // The fence runs 1.5 m outside the yard. This also makes each edge at least 3 m long, so
        // posts is at least 1 and can be divided by.
        const Vec2 h = a.halfSize + Vec2{1.5f, 1.5f};
        const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        for (int e = 0; e < 4; ++e) {
            const Vec2 p0 = corners[e], p1 = corners[(e + 1) % 4];
            const float len = glm::length(p1 - p0);
            // Rounding down spreads the posts slightly wider than 3 m: a 43 m edge gets 14 spans
            // of about 3.07 m.
            const int posts = static_cast<int>(len / 3.0f);
            Vec3 runStart{0};
            bool inRun = false;
            Vec3 last{0};
            for (int k = 0; k <= posts; ++k) {
                const Vec2 q = p0 + (p1 - p0) * (static_cast<float>(k) / posts);
                Vec3 w = Vec3(place * Vec4(q.x, 0, q.y, 1));
                const bool open = NearRoute(layout, {w.x, w.z}, 9.0f) ||
                                  layout.NearestRoad(w.x, w.z, 12.0f).distance < 10.0f;
                w.y = layout.GroundHeight(w.x, w.z);
                if (!open) {
                    b.plain.AddShared(0, &b.unit, PropMeshes::Place(w + Vec3{0, 0.9f, 0}, a.yawDegrees, {0.12f, 1.8f, 0.12f}),
                                      Color::Hex(0x7A8087));
                    // Rails join a post to the one before it only within an unbroken run, so none
                    // crosses an opening.
                    if (inRun) {
                        b.plain.AddShared(0, &b.unit, PropMeshes::Beam(last + Vec3{0, 1.6f, 0}, w + Vec3{0, 1.6f, 0}, 0.06f, 0.06f),
                                          Color::Hex(0x9097A0));
                        b.plain.AddShared(0, &b.unit, PropMeshes::Beam(last + Vec3{0, 0.8f, 0}, w + Vec3{0, 0.8f, 0}, 0.06f, 0.06f),
                                          Color::Hex(0x9097A0));
                    } else {
                        runStart = w;
                    }
                    last = w;
                    inRun = true;
                }
                // A run ends at an opening or at the edge's last post. If posts 0 to 3 stand and 4
                // is open, one collider spans 0 to 3, since last still holds post 3. A run of a
                // single post has no length and gets no collider.
                if ((open || k == posts) && inRun) {
                    const Vec3 d = last - runStart;
                    if (glm::length(d) > 0.5f) {
                        SceneObject& f = world.CreateObject("Fence", &fences);
                        f.transform().SetLocalPosition((runStart + last) * 0.5f);
                        // Points the collider's z axis along the run but keeps it level; its
                        // height is the mean of the two ends.
                        f.transform().SetLocalRotation(LookRotation(glm::normalize(Vec3{d.x, 0, d.z})));
                        f.AddComponent<BoxCollider>(Vec3{0.3f, 1.8f, glm::length(d)}, Vec3{0, 0.9f, 0});
                    }
                    inRun = false;
                }
            }
        }
    }

    // Parked cars filling some bays of the car parks (never the bays the levels use).
    SceneObject& parked = world.CreateObject("ParkedCars", &props);
    const Color paints[] = {Color::Hex(0x2E86DE), Color::Hex(0xE1E5EA), Color::Hex(0x3D3D3D), Color::Hex(0xC0392B),
                            Color::Hex(0x27AE60), Color::Hex(0xF1C40F)};
    // Bay numbers counted from the middle of the car park, 4.9 m apart: bay -4 lies at x = 394.4.
    // Positions and heights here are fixed numbers rather than layout queries, so they must be
    // changed along with the car parks.
    const float riverBays[] = {-4, -3, -1, 3, 5};
    for (int k = 0; k < 5; ++k)
        AddParkedCar(world, parked, {414.0f + 4.9f * riverBays[k], 8.87f, 55.3f}, k % 2 ? 0.0f : 180.0f, paints[k]);
    const float eastBays[] = {-3, -2};
    for (int k = 0; k < 2; ++k) AddParkedCar(world, parked, {1412.09f + 4.9f * eastBays[k], 6.37f, 341.9f}, 0.0f, paints[k + 3]);

    // Trees on a jittered grid wherever the land is free.
    SceneObject& treeColliders = world.CreateObject("TreeColliders", &props);
    const float cell = 15.0f;
    for (float z = -300.0f; z < 600.0f; z += cell) {
        for (float x = -540.0f; x < 1640.0f; x += cell) {
            const int ix = static_cast<int>(std::floor(x / cell)), iz = static_cast<int>(std::floor(z / cell));
            const float h = CellHash(ix, iz);
            // Slow waves between 0 and 1 make groves and clearings. Inside the map at most 42 % of
            // the cells get past this test.
            const float density = 0.5f + 0.5f * std::sin(x * 0.009f + std::cos(z * 0.013f) * 2.2f) * std::cos(z * 0.007f + x * 0.003f);
            // The same limits as in IsClear, which refuses everything beyond them. The belt
            // outside therefore skips that call, is planted more densely and is tested only
            // against water and buildings; change both places together.
            const bool edge = x < -470 || x > 1590 || z < -245 || z > 545;
            if (h > (edge ? 0.75f : density * 0.42f)) continue;
            // Moves the tree within its own cell, with a separate hash for each axis.
            const float px = x + CellHash(ix + 91, iz) * cell, pz = z + CellHash(ix, iz + 57) * cell;
            if (!edge && !IsClear(layout, px, pz, 2.5f)) continue;
            if (edge && layout.WaterDistance(px, pz) < 6.0f) continue;
            // Only buildings are in the list; trees are not added, so they do not block one
            // another.
            if (!FreeOf(taken, {px, pz}, 3.0f)) continue;
            const float g = layout.GroundHeight(px, pz);
            const float size = 0.8f + 0.6f * CellHash(ix + 7, iz + 3);
            // Above 24 m every tree is a pine; lower down about 55 % are.
            const bool pine = CellHash(ix + 13, iz + 29) < 0.55f || g > 24.0f;
            const Color green = pine ? Lerp(Color::Hex(0x2F6B3A), Color::Hex(0x3F7F45), CellHash(ix, iz + 1))
                                     : Lerp(Color::Hex(0x5E9E3E), Color::Hex(0x7DAF45), CellHash(ix + 1, iz));
            b.trees.AddShared(0, &b.trunk, PropMeshes::Place({px, g + 1.0f * size, pz}, 0, {0.22f * size, 2.2f * size, 0.22f * size}),
                              Color::Hex(0x7A5535));
            if (pine) {
                b.trees.AddShared(0, &b.cone, PropMeshes::Place({px, g + 1.6f * size, pz}, h * 360.0f, {2.2f * size, 5.5f * size, 2.2f * size}),
                                  green, {&b.coarseCone, &b.farCone});
            } else {
                b.trees.AddShared(0, &b.blob, PropMeshes::Place({px, g + 3.4f * size, pz}, h * 360.0f, {2.4f * size, 2.2f * size, 2.4f * size}),
                                  green, {&b.coarseBlob, &b.farBlob});
            }
            // Only trees with a road found within 30 m get a collider, which saves physics objects
            // where vehicles on the road do not reach.
            if (!edge && layout.NearestRoad(px, pz, 30.0f).road >= 0) {
                SceneObject& t = world.CreateObject("Tree", &treeColliders);
                t.transform().SetLocalPosition({px, g, pz});
                t.AddComponent<BoxCollider>(Vec3{0.6f * size, 4.0f, 0.6f * size}, Vec3{0, 2.0f, 0});
            }
        }
    }

    auto windows = Material::Create(ShaderKind::Lit, Color::White(), "Facade");
    windows->SetMainTexture(Texture::KeptOnGpu([] { return WorldTextures::Windows(); }));
    auto cladding = Material::Create(ShaderKind::Lit, Color::White(), "Cladding");
    cladding->SetMainTexture(Texture::KeptOnGpu([] { return WorldTextures::Cladding(); }));
    auto plain = Material::Create(ShaderKind::Lit, Color::White(), "Props");
    auto foliage = Material::Create(ShaderKind::Lit, Color::White(), "Trees");
    b.walls.Emit(world, props, "Houses", {windows});
    b.cladding.Emit(world, props, "Warehouses", {cladding});
    // Posts, lamps and fence rails are thinner than a pixel far off; roofs and boards stay.
    b.plain.Emit(world, props, "Details", {plain}, true, {kDetailLodDistance});
    // The batches are local to this method, so anything added after its Emit call would never be
    // drawn.
    b.trees.Emit(world, props, "Trees", {foliage}, true, {kTreeLodDistance, kTreeFarDistance});
}

}  // namespace brevlo::world
