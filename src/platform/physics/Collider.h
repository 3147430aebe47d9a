#pragma once

#include "platform/math/Math.h"
#include "platform/physics/ColliderShape.h"
#include "platform/scene/Component.h"

namespace platform {

class Rigidbody;

namespace detail {
struct PhysicsRecord;
}

// Base of every collider. A collider on an object with a Rigidbody, or below one, is a
// part of that body's compound shape; otherwise it is static, and follows its object
// whenever the object moves (a deck that moves with its truck, a lifter platform).
//
// A trigger reports OnTriggerEnter/Stay/Exit instead of pushing anything. Triggers test
// bodies, kinematic bodies and moving triggers; never the static world.
//
// A change of shape, centre or trigger flag takes effect at the next physics step, so a
// scene builder may set them after AddComponent even outside a build scope. Friction
// and restitution are read when the shape is built.
class Collider : public Component {
public:
    float friction = 0.6f;  // Coulomb coefficient; a compound body uses its first collider's
    float restitution = 0.0f;

    Collider() = default;
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // The local offset of the shape from the object's origin.
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);

    // The geometry to build, in local space before scale.
    virtual ColliderShape Shape() const = 0;
    // Whether Shape() would give `built`. The physics world asks it of every collider
    // every step, so the common kinds answer without making a shape.
    virtual bool HasShape(const ColliderShape& built) const { return Shape() == built; }

    // The body this collider is a part of, or null while it is static or not simulated.
    // Borrowed for the current call.
    Rigidbody* attachedRigidbody() const;
    // True while the physics world simulates this collider (active, enabled, registered).
    bool IsSimulated() const { return record_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Every setter of the shape calls this once it has written.
    void ShapeChanged();

private:
    friend struct detail::PhysicsRecord;
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
    detail::PhysicsRecord* record_ = nullptr;  // owned by the physics world
};

}  // namespace platform
