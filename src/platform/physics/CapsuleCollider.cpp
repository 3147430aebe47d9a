/*
 * Fills a capsule's ColliderShape from its radius, height and axis; the shape's other fields keep
 * their defaults.
 */
#include "platform/physics/CapsuleCollider.h"

namespace platform {

CapsuleCollider::CapsuleCollider(float r, float h, const Vec3& c) : radius(r), height(h) { center = c; }

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius;
    shape.height = height;
    shape.axis = direction;
    return shape;
}

}  // namespace platform
