#include "platform/physics/MeshCollider.h"

#include <utility>

#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// Triangles are for static ground (a dynamic body takes their hull); their search tree
// is started at once, while the scene around them is still being built.
void Prepare(const std::shared_ptr<const CollisionMesh>& mesh, bool convex) {
    if (PhysicsWorld* physics = PhysicsWorld::CurrentOrNull(); physics && mesh && !convex) physics->PrepareMeshShape(mesh);
}
}  // namespace

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> mesh, bool c) : sharedMesh_(std::move(mesh)), convex_(c) {
    Prepare(sharedMesh_, convex_);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    sharedMesh_ = std::move(mesh);
    Prepare(sharedMesh_, convex_);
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
