#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// Scaled by the largest axis of its object's scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    SphereCollider() = default;
    explicit SphereCollider(float radius, const Vec3& center = {0, 0, 0});

    ColliderShape Shape() const override;
};

}  // namespace platform
