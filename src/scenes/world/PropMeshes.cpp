/*
 * Builds simple cone and disc meshes and the matrices that place parts, and merges many placed
 * parts into a few renderers. A batcher first collects parts, each filed by the grid cell of its
 * position and its material slot, together with optional simpler meshes for greater distances.
 * Emit then combines each group into one mesh with its distance levels and empties the batcher.
 * Until then the groups hold only pointers to meshes, either the batcher's own copies or
 * prototypes the caller keeps alive.
 */
#include "scenes/world/PropMeshes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace brevlo::world {

namespace {

constexpr float kTau = 6.28318530718f;

// One flat triangle whose front faces `outward`, its texture laid flat at 4 m a repeat.
void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color) {
    auto uv = [](Vec3 p) { return platform::Vec2{p.x, p.z} * 0.25f; };
    platform::MeshBuilder::AddTriangle(m, a, b, c, uv(a), uv(b), uv(c), color, outward);
}

}  // namespace

Mesh PropMeshes::Cone(float radius, float height, int sides, Color color, bool base) {
    Mesh m;
    const Vec3 apex{0, height, 0};
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * i / sides, a1 = kTau * (i + 1) / sides;
        const Vec3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)}, p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
        const Vec3 mid = (p0 + p1) * 0.5f;
        // The outward vector leans up as well as away from the axis, matching the side the slope
        // faces; `height` divides here, so it must not be zero.
        Tri(m, p0, p1, apex, Vec3{mid.x, radius * radius / height * 0.5f, mid.z}, color);
        if (base) Tri(m, p0, Vec3{0, 0, 0}, p1, Vec3{0, -1, 0}, color);
    }
    m.name = "Cone";
    m.MarkModified();
    return m;
}

Mesh PropMeshes::Disc(float radius, int sides, Color color) {
    Mesh m;
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * i / sides, a1 = kTau * (i + 1) / sides;
        Tri(m, Vec3{0, 0, 0}, Vec3{radius * std::cos(a0), 0, radius * std::sin(a0)},
            Vec3{radius * std::cos(a1), 0, radius * std::sin(a1)}, Vec3{0, 1, 0}, color);
    }
    m.name = "Disc";
    m.MarkModified();
    return m;
}

// The matrices multiply so that a vertex is scaled first, then turned, then moved; the scale
// therefore acts along the mesh's own axes.
Mat4 PropMeshes::Place(Vec3 position, float yawDegrees, Vec3 scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position);
    m = m * glm::mat4_cast(platform::AngleAxisDegrees(yawDegrees, platform::kUp));
    return glm::scale(m, scale);
}

// Meant for a unit cube centred on the origin: z is stretched to the segment's length and the
// centre moved to its midpoint. If a and b coincide there is no direction to divide out, so +z
// stands in.
Mat4 PropMeshes::Beam(Vec3 a, Vec3 b, float across, float up) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    const Quat q = platform::LookRotation(len > 1e-5f ? d / len : Vec3{0, 0, 1});
    Mat4 m = glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(q);
    return glm::scale(m, Vec3{across, up, len});
}

void PropMeshes::Batcher::Add(int slot, const Mesh& mesh, const Mat4& transform, Color tint) {
    // A deque keeps its elements in place when it grows at the end, so pointers taken for earlier
    // parts stay valid; a vector could move them.
    owned_.push_back(mesh);
    AddShared(slot, &owned_.back(), transform, tint);
}

void PropMeshes::Batcher::AddShared(int slot, const Mesh* mesh, const Mat4& transform, Color tint,
                                    std::initializer_list<const Mesh*> standIns) {
    const Vec3 at{transform[3]};
    // The translation alone picks the cell, however large the part is. floor keeps cells equal in
    // size across zero: with 96 m cells, x = -10 falls in cell -1, where a plain cast would put it
    // in 0.
    const Key key{static_cast<int>(std::floor(at.x / cellSize_)), static_cast<int>(std::floor(at.z / cellSize_)), slot};
    Group& group = groups_[key];
    group.full.push_back({mesh, transform, tint});
    if (group.standIns.size() < standIns.size()) group.standIns.resize(standIns.size());
    size_t level = 0;
    for (const Mesh* standIn : standIns) {
        if (standIn) group.standIns[level].push_back({standIn, transform, tint});
        ++level;
    }
}

size_t PropMeshes::Batcher::partCount() const {
    size_t n = 0;
    for (const auto& [key, group] : groups_) n += group.full.size();
    return n;
}

void PropMeshes::Batcher::Emit(platform::World& world, platform::SceneObject& parent, const std::string& name,
                               const std::vector<std::shared_ptr<platform::Material>>& materials, bool castShadows,
                               const std::vector<float>& lodDistances) {
    // Compares mesh pointers and transforms in order, so a level that reuses the same meshes adds
    // no second copy.
    auto sameParts = [](const std::vector<platform::CombineInstance>& a, const std::vector<platform::CombineInstance>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.mesh == y.mesh && x.transform == y.transform;
               });
    };
    auto combine = [&name](const std::vector<platform::CombineInstance>& parts) {
        auto mesh = std::make_shared<Mesh>(platform::MeshBuilder::Combine(parts));
        // Combine keeps each part's submeshes apart; these are single-submesh parts.
        mesh->submeshes.clear();
        mesh->name = name;
        mesh->MarkModified();
        return mesh;
    };
    for (const auto& [key, group] : groups_) {
        platform::SceneObject& object = world.CreateObject(
            name + "_" + std::to_string(key.cellX) + "_" + std::to_string(key.cellZ) + "_" + std::to_string(key.slot),
            &parent);
        // A slot past the end uses the last material, so `materials` must hold at least one.
        const auto& material = materials[static_cast<size_t>(std::min<int>(key.slot, static_cast<int>(materials.size()) - 1))];
        auto& renderer = object.AddComponent<platform::MeshRenderer>(combine(group.full), material);
        renderer.castShadows = castShadows;
        platform::MeshBuilder::FinishFor(*renderer.mesh, *material);
        static const std::vector<platform::CombineInstance> kNone;
        const std::vector<platform::CombineInstance>* previous = &group.full;
        for (size_t level = 0; level < lodDistances.size(); ++level) {
            const auto& parts = level < group.standIns.size() ? group.standIns[level] : kNone;
            if (sameParts(parts, *previous)) continue;  // nothing to spare at this distance
            auto standIn = parts.empty() ? std::make_shared<Mesh>() : combine(parts);
            platform::MeshBuilder::FinishFor(*standIn, *material);
            renderer.AddStandIn(lodDistances[level], std::move(standIn));
            if (parts.empty()) break;  // nothing is drawn from here on
            previous = &parts;
        }
    }
    // The groups point into owned_, so both are emptied together; the batcher can then be filled
    // again.
    groups_.clear();
    owned_.clear();
}

}  // namespace brevlo::world
