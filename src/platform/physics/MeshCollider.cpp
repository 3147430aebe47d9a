#include "platform/physics/MeshCollider.h"

#include <utility>

namespace platform {

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> mesh, bool c) : sharedMesh_(std::move(mesh)), convex_(c) {}

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    sharedMesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    shape.mesh = sharedMesh_;
    return shape;
}

bool MeshCollider::HasShape(const ColliderShape& built) const {
    // No copy of the mesh's shared pointer: what Shape() leaves at its defaults stays
    // there in a shape built from a mesh collider.
    return built.kind == (convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh) &&
           built.mesh == sharedMesh_;
}

}  // namespace platform
