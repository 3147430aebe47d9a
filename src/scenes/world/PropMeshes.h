#pragma once

#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace platform {
class Material;
class SceneObject;
class World;
}  // namespace platform

namespace brevlo::world {

using platform::Color;
using platform::Mat4;
using platform::Mesh;
using platform::Quat;
using platform::Vec3;

// Small meshes the map is dressed with, and a batcher that merges many placed copies
// into one mesh per area and material, so the whole map stays at a few hundred draws.
class PropMeshes {
public:
    // Cone along +y, base centred on the origin; without `base` it is open below.
    static Mesh Cone(float radius, float height, int sides, Color color, bool base = true);
    // Flat disc facing up at y = 0.
    static Mesh Disc(float radius, int sides, Color color);
    // Translation, turn about y (degrees), then scale.
    static Mat4 Place(Vec3 position, float yawDegrees, Vec3 scale = {1, 1, 1});
    // A box from a to b (centre line), `size` across (x) and up (y), lying along the segment.
    static Mat4 Beam(Vec3 a, Vec3 b, float across, float up);

    // Groups parts by (area cell, material slot). Parts are kept by value, so callers may
    // pass temporaries; Emit builds one renderer per non-empty group under `parent`.
    class Batcher {
    public:
        explicit Batcher(float cellSize = 96.0f) : cellSize_(cellSize) {}
        // Slot: index into the materials passed to Emit.
        void Add(int slot, const Mesh& mesh, const Mat4& transform, Color tint = Color::White());
        // Shares one prototype mesh between many parts (kept by pointer; must outlive Emit).
        // `standIns` are the part's meshes beyond each of the batch's lod distances in
        // turn (also kept by pointer); where it has none, or a null one, the part is left
        // out (too small to see).
        void AddShared(int slot, const Mesh* mesh, const Mat4& transform, Color tint = Color::White(),
                       std::initializer_list<const Mesh*> standIns = {});
        // lodDistances: metres from a camera to a batch's bounds, nearest first, beyond
        // which its parts' stand-ins are drawn instead (nothing, when none of its parts
        // has one); none keeps one mesh.
        void Emit(platform::World& world, platform::SceneObject& parent, const std::string& name,
                  const std::vector<std::shared_ptr<platform::Material>>& materials, bool castShadows = true,
                  const std::vector<float>& lodDistances = {});
        size_t partCount() const;

    private:
        struct Key {
            int cellX, cellZ, slot;
            bool operator<(const Key& o) const {
                return cellX != o.cellX ? cellX < o.cellX : cellZ != o.cellZ ? cellZ < o.cellZ : slot < o.slot;
            }
        };
        float cellSize_;
        std::deque<Mesh> owned_;
        struct Group {
            std::vector<platform::CombineInstance> full;
            std::vector<std::vector<platform::CombineInstance>> standIns;  // per lod distance
        };
        std::map<Key, Group> groups_;
    };
};

}  // namespace brevlo::world
