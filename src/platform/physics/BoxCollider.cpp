#include "platform/physics/BoxCollider.h"

namespace platform {

BoxCollider::BoxCollider(const Vec3& s, const Vec3& c) : size(s) { center = c; }

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size;
    return shape;
}

}  // namespace platform
