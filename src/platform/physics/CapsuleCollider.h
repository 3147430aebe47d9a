#pragma once

#include "platform/physics/AxialCollider.h"

namespace platform {

// A capsule along one local axis; its height runs from tip to tip and is never less
// than twice the radius.
class CapsuleCollider : public AxialCollider {
public:
    CapsuleCollider() : CapsuleCollider(0.5f, 2.0f) {}
    CapsuleCollider(float radius, float height, const Vec3& center = {0, 0, 0}) : AxialCollider(radius, height, 1, center) {}

    ColliderShape Shape() const override { return AxialShape(ColliderShape::Kind::Capsule); }
};

}  // namespace platform
