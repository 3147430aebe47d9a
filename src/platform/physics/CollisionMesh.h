#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

// Triangles for a MeshCollider, in the collider object's local space. Shared between
// colliders (the physics world builds one search tree per mesh, however many colliders
// use it), so treat it as immutable once a collider holds it.
struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace platform
