/*
 * Dresses one level's road with cones, barriers, parked cars, side traffic and a pedestrian, all
 * parented to the caller's set object. A per-level table gives the amounts, a generator seeded
 * from the level number draws route points, and a shared placement test turns each point into a
 * roadside spot or refuses it. The same level and layout therefore give the same scene. Cones,
 * barriers, parked cars and the pedestrian draw from one sequence in that order, so adding or
 * removing a draw shifts what comes after it.
 */
#include "scenes/world/LevelHurdles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "level/CollisionScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "scenes/world/PropMeshes.h"
#include "scenes/world/WorldLayout.h"
#include "scenes/world/WorldProps.h"

namespace brevlo::world {

using namespace platform;

namespace {

constexpr float kDeg = 57.29578f;

// The amounts are upper limits: a prop whose spot is refused is dropped, not moved elsewhere.
struct Plan {
    std::vector<int> loops;  // traffic loops, one car each
    int cones;
    int barriers;
    int parked;
    bool walker;
};

// Which side loops carry this level's traffic (indices into WorldLayout::trafficLoops()).
Plan PlanFor(int level) {
    // A repeated index, as in level 1's {0, 0}, puts two cars on the same loop. Level 10 and any
    // number without a case share the default.
    switch (level) {
        case 1: return {{0, 0}, 6, 1, 2, true};
        case 2: return {{1}, 6, 2, 0, true};
        case 3: return {{1, 0}, 8, 2, 3, true};
        case 4: return {{0}, 4, 2, 0, true};
        case 5: return {{1, 2}, 8, 3, 3, true};
        case 6: return {{2, 2}, 5, 1, 1, true};
        case 7: return {{2}, 6, 2, 2, true};
        case 8: return {{3, 3}, 6, 2, 1, true};
        case 9: return {{4, 5}, 8, 3, 2, true};
        default: return {{5, 4}, 6, 2, 2, true};
    }
}

// A roadside spot beside route point i: on the shoulder at `offset` from the centreline,
// turned along the road. False where that spot is a bridge, a yard, water or another road.
bool Shoulder(const WorldLayout& layout, const std::vector<Vec3>& route, size_t i, float offset, Vec3& at, float& yaw) {
    // The direction comes from the next point, so the last route point has no shoulder. `at` and
    // `yaw` are written only on success.
    if (i + 1 >= route.size()) return false;
    const Vec3 a = route[i], b = route[i + 1];
    Vec2 dir{b.x - a.x, b.z - a.z};
    if (glm::length(dir) < 1e-3f) return false;
    dir = glm::normalize(dir);
    // Positive offsets lie to the +x side when the road heads +z, and to the -z side when it heads
    // +x; negative offsets take the other side.
    const Vec2 p = Vec2{a.x, a.z} + Vec2{dir.y, -dir.x} * offset;
    // Ground more than 1 below the route point means the road is raised here, so a prop at ground
    // height would end up under it.
    if (layout.GroundHeight(a.x, a.z) < a.y - 1.0f) return false;
    if (layout.WaterDistance(p.x, p.y) < 8.0f) return false;
    // Each area is tested as a circle around its corners: 1.42 is just over the square root of 2,
    // plus a margin of 3. Half sizes of 20 and 10 keep props 31.4 from the centre.
    for (const FlatArea& area : layout.areas())
        if (glm::length(p - area.centre) < std::max(area.halfSize.x, area.halfSize.y) * 1.42f + 3.0f) return false;
    // The spot should be about |offset| from its own road, so a nearer hit means another road or a
    // bend cutting in. At offset 6.6 anything under 5.6 is refused, as is a spot with no road
    // within 30.
    const WorldLayout::RoadHit hit = layout.NearestRoad(p.x, p.y, 30.0f);
    if (hit.road < 0 || hit.distance < std::fabs(offset) - 1.0f) return false;
    // Any other level's route this close would have the prop on its asphalt.
    for (int level = 1; level <= 10; ++level)
        for (const Vec3& q : layout.Route(level))
            if (glm::length(Vec2{q.x, q.z} - p) < std::fabs(offset) - 1.0f) return false;
    at = {p.x, layout.GroundHeight(p.x, p.y), p.y};
    yaw = std::atan2(dir.x, dir.y) * kDeg;
    return true;
}

}  // namespace

void LevelHurdles::Build(World& world, SceneObject& set, int level, const WorldLayout& layout) {
    const Plan plan = PlanFor(level);
    std::vector<Vec3> route = layout.Route(level);
    // Lifter levels stage nothing to drive; their set dresses the road into the western yard.
    if (route.size() < 2) route = layout.Route(1);
    // At least two points are needed from here on: n is unsigned, so the n - 2 in `pick` would
    // wrap round for a shorter route.
    const size_t n = route.size();
    auto cone = std::make_shared<Mesh>();
    {
        const Mesh body = PropMeshes::Cone(0.25f, 0.75f, 8, Color::Hex(0xF26B1D));
        const Mesh band = MeshBuilder::Cylinder(0.17f, 0.1f, 8, Color::White());
        const Mesh foot = MeshBuilder::Box({0.5f, 0.05f, 0.5f}, Color::Hex(0xF26B1D));
        MeshBuilder::Append(*cone, body, Mat4(1.0f));
        MeshBuilder::Append(*cone, band, glm::translate(Mat4(1.0f), Vec3{0, 0.42f, 0}));
        MeshBuilder::Append(*cone, foot, glm::translate(Mat4(1.0f), Vec3{0, 0.025f, 0}));
        cone->submeshes.clear();
        cone->MarkModified();
    }
    static const auto propMaterial = Material::Create(ShaderKind::Lit, Color::White(), "Hurdles");
    PropMeshes::Batcher barriers(4096.0f);
    const Mesh stripeRed = MeshBuilder::Box({1.0f, 1.0f, 1.0f}, Color::Hex(0xD63B2F));
    const Mesh stripeWhite = MeshBuilder::Box({1.0f, 1.0f, 1.0f}, Color::Hex(0xF2F2EE));
    // The multiplier is odd, so a nonzero level cannot give a zero seed, from which the shifts
    // below would never move away.
    uint32_t seed = 2654435761u * static_cast<uint32_t>(level);
    auto pick = [&](float lo, float hi) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const float t = lo + (hi - lo) * static_cast<float>(seed & 0xFFFF) / 65535.0f;
        // Capping at n - 2 keeps route[i + 1] valid. With 101 points, 0.12 to 0.9 gives indices of
        // roughly 12 to 90.
        return std::min(n - 2, static_cast<size_t>(t * static_cast<float>(n - 1)));
    };

    // Cones in short lines on a shoulder, like a road-works taper.
    for (int c = 0; c < plan.cones;) {
        const size_t i = pick(0.12f, 0.9f);
        // The side flips after every three cones counted, including any given up on.
        const float side = (c / 3) % 2 ? 1.0f : -1.0f;
        int placed = 0;
        for (int k = 0; k < 3 && c < plan.cones; ++k) {
            Vec3 at;
            float yaw;
            if (!Shoulder(layout, route, i, side * (5.6f + 0.4f * k), at, yaw)) continue;
            // Shoulder has already refused segments with almost no horizontal length, so the
            // normalize below cannot divide by zero. The three cones stand 0, 3 and 6 along the
            // road at offsets 5.6, 6.0 and 6.4, which makes the taper.
            const Vec3 along = route[i + 1] - route[i];
            Vec3 step = glm::normalize(Vec3{along.x, 0, along.z}) * (3.0f * k);
            SceneObject& obj = world.CreateObject("Cone", &set);
            obj.transform().SetLocalPosition(at + step + Vec3{0, 0.02f, 0});
            obj.AddComponent<MeshRenderer>(cone, propMaterial);
            obj.AddComponent<BoxCollider>(Vec3{0.45f, 0.75f, 0.45f}, Vec3{0, 0.375f, 0});
            obj.AddComponent<Rigidbody>(4.0f);
            ++placed;
            ++c;
        }
        if (placed == 0) ++c;  // give up on this one rather than loop forever
    }
    // Striped barriers set back on the verge.
    for (int k = 0; k < plan.barriers; ++k) {
        const size_t i = pick(0.1f, 0.9f);
        Vec3 at;
        float yaw;
        const float side = k % 2 ? 1.0f : -1.0f;
        if (!Shoulder(layout, route, i, side * 6.2f, at, yaw)) continue;
        for (int s = 0; s < 6; ++s) {
            // Six boards of length 0.5 have centres from -1.25 to 1.25, filling the 3.0 length of
            // the collider below.
            const Vec3 local{0, 0.8f, -1.5f + 0.5f * s + 0.25f};
            const Mat4 m = PropMeshes::Place(at, yaw) * glm::translate(Mat4(1.0f), local) * glm::scale(Mat4(1.0f), Vec3{0.25f, 0.45f, 0.5f});
            barriers.Add(0, s % 2 ? stripeWhite : stripeRed, m);
        }
        // The posts reach up to 0.6, just into the boards, whose lower edge is at 0.575.
        barriers.Add(0, MeshBuilder::Box({0.1f, 0.6f, 0.1f}, Color::Hex(0x4A4A4A)), PropMeshes::Place(at + Vec3{0, 0.3f, 0}, yaw) * glm::translate(Mat4(1.0f), Vec3{0, 0, -1.3f}));
        barriers.Add(0, MeshBuilder::Box({0.1f, 0.6f, 0.1f}, Color::Hex(0x4A4A4A)), PropMeshes::Place(at + Vec3{0, 0.3f, 0}, yaw) * glm::translate(Mat4(1.0f), Vec3{0, 0, 1.3f}));
        // This object carries only the collider; the visible boards and posts go into the shared
        // batch.
        SceneObject& obj = world.CreateObject("Barrier", &set);
        obj.transform().SetLocalPosition(at);
        obj.transform().SetLocalRotation(AngleAxisDegrees(yaw, kUp));
        obj.AddComponent<BoxCollider>(Vec3{0.3f, 1.1f, 3.0f}, Vec3{0, 0.55f, 0});
    }
    barriers.Emit(world, set, "Barriers", {propMaterial});
    // Cars parked on the verge, clear of the kerb.
    const Color paints[] = {Color::Hex(0x1F6FB2), Color::Hex(0xE8E8E8), Color::Hex(0x2D2D2D), Color::Hex(0x8E44AD),
                            Color::Hex(0xD35400)};
    for (int k = 0; k < plan.parked; ++k) {
        const size_t i = pick(0.15f, 0.85f);
        Vec3 at;
        float yaw;
        if (!Shoulder(layout, route, i, (k % 2 ? -1.0f : 1.0f) * 6.6f, at, yaw)) continue;
        WorldProps::AddParkedCar(world, set, at, yaw, paints[(k + level) % 5]);
    }
    // Traffic on the side loops, each car starting at its own place on the lane.
    int moving = 0;
    for (size_t k = 0; k < plan.loops.size() && moving < 2; ++k) {
        const auto& loops = layout.trafficLoops();
        const int loop = plan.loops[k];
        if (loop < 0 || loop >= static_cast<int>(loops.size()) || loops[loop].lane.size() < 3) continue;
        // A copy, because the rotation below reorders the points and the layout's own lane must
        // stay as it is.
        std::vector<Vec3> lane = loops[loop].lane;
        // Level 1 on a lane of 20 points starts its two cars at points 4 and 12, so they do not
        // overlap on their shared loop.
        std::rotate(lane.begin(), lane.begin() + static_cast<long>((lane.size() * (k * 2 + level)) / 5 % lane.size()), lane.end());
        VehicleLook look;
        look.paint = paints[(level + static_cast<int>(k) * 2) % 5];
        SceneObject& car = VehicleBuilder::Traffic(world, "TrafficCar" + std::to_string(k), lane, 28.0f + 6.0f * k, look);
        car.SetTag(CollisionScript::kTrafficTag);
        car.transform().SetParent(&set.transform(), true);
        ++moving;
    }
    // A pedestrian pacing a pavement beside the route.
    if (plan.walker) {
        // Tries alternate sides of the road; if all twelve fail, the level has no pedestrian.
        for (int attempt = 0; attempt < 12; ++attempt) {
            const size_t i = pick(0.05f, 0.8f);
            // The far end of the walk is taken at point i + 2, and Shoulder needs the point after
            // that as well.
            if (i + 3 >= n) continue;
            Vec3 a, b;
            float yawA, yawB;
            const float side = attempt % 2 ? 1.0f : -1.0f;
            if (!Shoulder(layout, route, i, side * 7.0f, a, yawA) || !Shoulder(layout, route, i + 2, side * 7.0f, b, yawB)) continue;
            if (std::fabs(b.y - a.y) > 2.0f) continue;
            barriers.Add(0, MeshBuilder::Box({1, 1, 1}, Color::Hex(0xB9B4AA)), PropMeshes::Beam(a + Vec3{0, 0.05f, 0}, b + Vec3{0, 0.05f, 0}, 1.8f, 0.16f));
            // The barriers were emitted before this slab was added, so it needs an Emit of its
            // own.
            barriers.Emit(world, set, "Pavement", {propMaterial});
            SceneObject& person = VehicleBuilder::Person(world, "Pedestrian", a + Vec3{0, 0.1f, 0}, b + Vec3{0, 0.1f, 0},
                                                         paints[(level + 3) % 5]);
            person.SetTag(CollisionScript::kPublicTag);
            person.transform().SetParent(&set.transform(), true);
            break;
        }
    }
}

}  // namespace brevlo::world
