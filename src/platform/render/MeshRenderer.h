#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace platform {

// Draws a shared mesh at its object's transform, materials[i] on submesh i (the last
// material also covers any further submeshes). Switched off by `enabled` or by the
// object's active flag.
class MeshRenderer : public Component {
public:
    using RegisteredAs = MeshRenderer;  // the renderer finds them in the world's registry

    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials);

    std::shared_ptr<Mesh> mesh;
    // Into the sun's shadow map; the mesh should be closed (its back faces are drawn).
    bool castShadows = true;
    // A coarser closed shape that casts in the mesh's place, e.g. an eight-sided drum
    // for a many-sided tyre: the shadow map cannot tell them apart, and the shadow pass
    // comes before every camera, so each vertex it spares brings the frame's pictures
    // forward. Null: the mesh casts. Cut-out materials always cast their mesh.
    std::shared_ptr<Mesh> shadowMesh;
    bool receiveShadows = true;
    // Coarser stand-ins with the same submeshes, each drawn by cameras whose distance to
    // the bounds exceeds its own (metres), nearest first; an empty one draws nothing
    // there. Far away they look the same and spare the vertex work, which a software
    // rasterizer does on one thread. The shadow map, drawn close to the camera, always
    // takes `mesh`.
    struct StandIn {
        float distance;
        std::shared_ptr<Mesh> mesh;
    };
    std::vector<StandIn> standIns;
    // Adds a stand-in, keeping the list in order of distance.
    void AddStandIn(float distance, std::shared_ptr<Mesh> standIn);
    // What a camera this far from the bounds draws: `mesh` or a stand-in; null for nothing.
    Mesh* MeshAt(float distance) const;

    // The shared material of slot 0 (null when there is none).
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of slot 0, cloned from the shared material on the first
    // call; later calls return the same copy. Editing it changes only this renderer.
    std::shared_ptr<Material> material();
    // Own copies of every slot, as material() does for slot 0.
    const std::vector<std::shared_ptr<Material>>& materials();
    // Replaces slot 0 with an owned material (no copy is made).
    void SetMaterial(std::shared_ptr<Material> material);

    // The material drawing submesh `index`.
    Material* MaterialForSubMesh(int index) const;

private:
    std::shared_ptr<Material> OwnCopy(size_t slot);
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;  // per slot: the material is this renderer's own copy
};

}  // namespace platform
