#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/physics/CollisionMesh.h"

namespace platform {

// A collider's geometry in its object's local space, before the object's scale. The
// physics world compares it with what it built last at the next step after a setter of
// the collider ran (every step, for a body's parts), so an edit at any time takes effect
// at the next physics step.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder, TriangleMesh, ConvexMesh };

    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};  // Box: full extents
    float radius = 0.5f;  // Sphere, Capsule, Cylinder
    float height = 2.0f;  // Capsule: tip to tip; Cylinder: cap to cap
    int axis = 1;         // Capsule, Cylinder: 0 = x, 1 = y, 2 = z
    std::shared_ptr<const CollisionMesh> mesh;  // TriangleMesh, ConvexMesh

    bool operator==(const ColliderShape&) const = default;
};

}  // namespace platform
