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

}  // namespace platform
