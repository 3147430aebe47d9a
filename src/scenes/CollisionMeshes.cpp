/*
 * Copies a drawn mesh's vertices and indices into a new collision mesh, whole or for one submesh,
 * and returns it with shared ownership.
 */
#include "scenes/CollisionMeshes.h"

#include "platform/physics/CollisionMesh.h"
#include "platform/render/Mesh.h"

namespace brevlo {

using platform::CollisionMesh;
using platform::Mesh;

std::shared_ptr<CollisionMesh> CollisionMeshOf(const Mesh& mesh) {
    auto out = std::make_shared<CollisionMesh>();
    out->vertices = mesh.positions;
    out->indices = mesh.indices;
    return out;
}

std::shared_ptr<CollisionMesh> CollisionMeshOf(const Mesh& mesh, int submesh) {
    auto out = std::make_shared<CollisionMesh>();
    out->vertices = mesh.positions;
    const platform::SubMesh sm = mesh.GetSubMesh(submesh);
    // The range must lie within the index list: start 6 and count 3 copy entries 6, 7 and 8.
    out->indices.assign(mesh.indices.begin() + sm.indexStart, mesh.indices.begin() + sm.indexStart + sm.indexCount);
    return out;
}

}  // namespace brevlo
