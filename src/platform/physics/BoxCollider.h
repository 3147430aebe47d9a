#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full extents, local, before the object's scale

    BoxCollider() = default;
    explicit BoxCollider(const Vec3& size, const Vec3& center = {0, 0, 0});

    ColliderShape Shape() const override;
    bool HasShape(const ColliderShape& built) const override;
};

}  // namespace platform
