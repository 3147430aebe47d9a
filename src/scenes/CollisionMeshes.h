#pragma once

#include <memory>

namespace platform {
class Mesh;
struct CollisionMesh;
}  // namespace platform

// The triangles a drawn mesh gives the physics for a MeshCollider. The engine keeps
// drawing and collision apart (its physics knows no meshes), so the scenes that want a
// surface to look and collide alike copy it across here, once, when they build it.
namespace brevlo {

// Every triangle of `mesh`, all submeshes.
std::shared_ptr<platform::CollisionMesh> CollisionMeshOf(const platform::Mesh& mesh);
// The triangles of one submesh only (a road's asphalt without its kerbs); the vertex
// list is shared whole, so indices need no remapping.
std::shared_ptr<platform::CollisionMesh> CollisionMeshOf(const platform::Mesh& mesh, int submesh);

}  // namespace brevlo
