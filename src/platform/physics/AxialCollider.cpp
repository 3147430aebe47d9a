/*
 * Holds the radius, height and axis that round colliders share and copies them into a
 * ColliderShape of the kind asked for; each setter writes its field before it calls ShapeChanged.
 */
#include "platform/physics/AxialCollider.h"

namespace platform {

AxialCollider::AxialCollider(float r, float h, int d, const Vec3& c) : radius_(r), height_(h), direction_(d) { SetCenter(c); }

void AxialCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void AxialCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void AxialCollider::SetDirection(int direction) {
    direction_ = direction;
    ShapeChanged();
}

ColliderShape AxialCollider::AxialShape(ColliderShape::Kind kind) const {
    ColliderShape shape;
    shape.kind = kind;
    shape.radius = radius_;
    shape.height = height_;
    shape.axis = direction_;
    return shape;
}

}  // namespace platform
