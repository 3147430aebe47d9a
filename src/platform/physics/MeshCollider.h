#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace platform {

class Mesh;

// Triangles for static ground: terrain, roads, ramps, decks. On a kinematic body the
// triangles are used as they are; on a dynamic body (which cannot carry a hollow
// triangle soup) the collider uses the convex hull of the vertices instead, as it does
// whenever `convex` is set.
class MeshCollider : public Collider {
public:
    std::shared_ptr<const CollisionMesh> sharedMesh;
    bool convex = false;

    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh, bool convex = false);
    // The triangles of a render mesh (all submeshes), copied once.
    explicit MeshCollider(const Mesh& mesh, bool convex = false);

    static std::shared_ptr<CollisionMesh> FromMesh(const Mesh& mesh);

    ColliderShape Shape() const override;
};

}  // namespace platform
