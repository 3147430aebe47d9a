/*
 * A box collider that keeps its full extents, fills a ColliderShape from them, and can compare
 * them with an already built shape without making another.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& size, const Vec3& center = {0, 0, 0});

    // Full extents, local, before the object's scale.
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

    ColliderShape Shape() const override;
    bool HasShape(const ColliderShape& built) const override;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace platform
