#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A cylinder along one local axis (a wheel lies along x, a post stands along y).
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 1.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z

    CylinderCollider() = default;
    CylinderCollider(float radius, float height, int direction = 1, const Vec3& center = {0, 0, 0});

    ColliderShape Shape() const override;
};

}  // namespace platform
