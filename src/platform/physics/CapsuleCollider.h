#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A capsule along one local axis; `height` runs from tip to tip and is never less than
// twice the radius.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z

    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, const Vec3& center = {0, 0, 0});

    ColliderShape Shape() const override;
};

}  // namespace platform
