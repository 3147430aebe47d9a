#include "platform/physics/MeshCollider.h"

#include <utility>

namespace platform {

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> mesh, bool c) : sharedMesh(std::move(mesh)), convex(c) {}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    shape.mesh = sharedMesh;
    return shape;
}

bool MeshCollider::HasShape(const ColliderShape& built) const {
    // No copy of the mesh's shared pointer: what Shape() leaves at its defaults stays
    // there in a shape built from a mesh collider.
    return built.kind == (convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh) &&
           built.mesh == sharedMesh;
}

}  // namespace platform
