/*
 * Describes a sphere to the physics code as a ColliderShape with its kind and radius, and reports
 * radius changes through ShapeChanged.
 */
#include "platform/physics/SphereCollider.h"

namespace platform {

SphereCollider::SphereCollider(float r, const Vec3& c) : radius_(r) { SetCenter(c); }

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius_;
    return shape;
}

}  // namespace platform
