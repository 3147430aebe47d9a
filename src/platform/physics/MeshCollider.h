#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace platform {

// Triangles for static ground: terrain, roads, ramps, decks. On a kinematic body the
// triangles are used as they are; on a dynamic body (which cannot carry a hollow
// triangle soup) the collider uses the convex hull of the vertices instead, as it does
// whenever `convex` is set. A scene that wants a drawn mesh to collide as it looks copies
// its triangles into a CollisionMesh when it builds the object.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh, bool convex = false);

    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

    ColliderShape Shape() const override;
    bool HasShape(const ColliderShape& built) const override;

private:
    std::shared_ptr<const CollisionMesh> sharedMesh_;
    bool convex_ = false;
};

}  // namespace platform
