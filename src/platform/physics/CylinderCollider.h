#pragma once

#include "platform/physics/AxialCollider.h"

namespace platform {

// A cylinder along one local axis (a wheel lies along x, a post stands along y).
class CylinderCollider : public AxialCollider {
public:
    CylinderCollider() : CylinderCollider(0.5f, 1.0f) {}
    CylinderCollider(float radius, float height, int direction = 1, const Vec3& center = {0, 0, 0})
        : AxialCollider(radius, height, direction, center) {}

    ColliderShape Shape() const override { return AxialShape(ColliderShape::Kind::Cylinder); }
};

}  // namespace platform
