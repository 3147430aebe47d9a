#include "platform/physics/MeshCollider.h"

#include <utility>

#include "platform/render/Mesh.h"

namespace platform {

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> mesh, bool c) : sharedMesh(std::move(mesh)), convex(c) {}

MeshCollider::MeshCollider(const Mesh& mesh, bool c) : sharedMesh(FromMesh(mesh)), convex(c) {}

std::shared_ptr<CollisionMesh> MeshCollider::FromMesh(const Mesh& mesh) {
    auto out = std::make_shared<CollisionMesh>();
    out->vertices = mesh.positions;
    out->indices = mesh.indices;
    return out;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    shape.mesh = sharedMesh;
    return shape;
}

}  // namespace platform
