/*
 * Fills a cylinder's ColliderShape from its radius, height and axis; the box size and mesh fields
 * keep their defaults.
 */
#include "platform/physics/CylinderCollider.h"

namespace platform {

CylinderCollider::CylinderCollider(float r, float h, int d, const Vec3& c) : radius(r), height(h), direction(d) { center = c; }

ColliderShape CylinderCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Cylinder;
    shape.radius = radius;
    shape.height = height;
    shape.axis = direction;
    return shape;
}

}  // namespace platform
