/*
 * Picks what a renderer draws: a mesh by camera distance and a material by submesh. Material slots
 * and their ownership flags sit in two parallel vectors that must stay the same length. Setting a
 * shared material clears its slot's flag, and the first request for an own copy clones the
 * material and sets it.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace platform {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material) : mesh(std::move(m)) {
    SetSharedMaterial(std::move(material));
}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::vector<std::shared_ptr<Material>> materials)
    : mesh(std::move(m)) {
    SetSharedMaterials(std::move(materials));
}

void MeshRenderer::AddStandIn(float distance, std::shared_ptr<Mesh> standIn) {
    const auto at = std::upper_bound(standIns.begin(), standIns.end(), distance,
                                     [](float d, const StandIn& s) { return d < s.distance; });
    standIns.insert(at, {distance, std::move(standIn)});
}

Mesh* MeshRenderer::MeshAt(float distance) const {
    Mesh* drawn = mesh.get();
    for (const StandIn& s : standIns) {
        if (distance <= s.distance) break;
        drawn = s.mesh.get();
    }
    return drawn && drawn->indexCount() > 0 ? drawn : nullptr;
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        owned_[0] = false;
    }
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::OwnCopy(size_t slot) {
    if (slot >= materials_.size()) return nullptr;
    // Cloning only once keeps earlier edits; a null slot gets a default material instead.
    if (!owned_[slot]) {
        materials_[slot] = materials_[slot] ? materials_[slot]->Clone() : std::make_shared<Material>();
        owned_[slot] = true;
    }
    return materials_[slot];
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials_.empty()) SetSharedMaterial(nullptr);
    return OwnCopy(0);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) OwnCopy(i);
    return materials_;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Must follow the call above, which creates slot 0 if needed and clears its flag.
    owned_[0] = true;
}

Material* MeshRenderer::MaterialForSubMesh(int index) const {
    if (materials_.empty()) return nullptr;
    // With two materials, index 5 gives slot 1 and -1 gives slot 0.
    const size_t slot = std::min(static_cast<size_t>(std::max(index, 0)), materials_.size() - 1);
    return materials_[slot].get();
}

}  // namespace platform
