#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// Scaled by the largest axis of its object's scale.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, const Vec3& center = {0, 0, 0});

    float radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
