#include "platform/physics/BoxCollider.h"

#include "platform/math/BitwiseEqual.h"

namespace platform {

BoxCollider::BoxCollider(const Vec3& s, const Vec3& c) : size_(s) { SetCenter(c); }

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size_;
    return shape;
}

bool BoxCollider::HasShape(const ColliderShape& built) const {
    // What Shape() leaves at its defaults stays there in a shape built from a box. Bit for
    // bit, as the physics world compares: a size changed from -0 to +0 rebuilds once.
    return built.kind == ColliderShape::Kind::Box && BitwiseEqual(built.size, size_);
}

}  // namespace platform
