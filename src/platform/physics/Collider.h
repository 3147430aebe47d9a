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
// The fields are read again at every physics step, so a scene builder may set them
// after AddComponent even outside a build scope.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};   // local offset of the shape from the object's origin
    float friction = 0.6f;  // Coulomb coefficient; a compound body uses its first collider's
    float restitution = 0.0f;

    Collider() = default;
    ~Collider() override;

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

private:
    friend struct detail::PhysicsRecord;
    friend class PhysicsWorld;

    detail::PhysicsRecord* record_ = nullptr;  // owned by the physics world
};

}  // namespace platform
