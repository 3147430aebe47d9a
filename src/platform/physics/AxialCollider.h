#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A round shape along one local axis: what a capsule and a cylinder have in common.
class AxialCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void SetDirection(int direction);

protected:
    AxialCollider(float radius, float height, int direction, const Vec3& center);
    // The shape of `kind` with this radius, height and axis.
    ColliderShape AxialShape(ColliderShape::Kind kind) const;

private:
    float radius_;
    float height_;
    int direction_;
};

}  // namespace platform
