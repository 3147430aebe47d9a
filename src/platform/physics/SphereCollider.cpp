#include "platform/physics/SphereCollider.h"

namespace platform {

SphereCollider::SphereCollider(float r, const Vec3& c) : radius(r) { center = c; }

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius;
    return shape;
}

}  // namespace platform
