/*
 * Passes velocities, forces and torques to the Bullet body held by the component's record.
 * OnEnable registers the component with the current PhysicsWorld; OnDisable and the destructor
 * take it out again. Without a Bullet body, velocities wait in the pending fields until one is
 * built, whereas forces and torques are dropped. Poses go through the transform, which the physics
 * step reads.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace platform {

namespace {

// Null for a kinematic body, an unregistered one and one whose Bullet object does not exist; the
// force and torque methods then do nothing.
btRigidBody* Dynamic(detail::PhysicsRecord* record, bool kinematic) {
    if (!record || kinematic || !record->object) return nullptr;
    return record->object.get();
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (record_ && detail::IsLive(record_->impl)) record_->impl->RemoveRigidbody(*this, false);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::CurrentOrNull()) physics->impl().AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (record_ && detail::IsLive(record_->impl)) record_->impl->RemoveRigidbody(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the current value again keeps the speed. A real switch also clears the pending
    // velocities, so a later build cannot bring an old one back.
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    pendingVelocity_ = Vec3(0);
    pendingAngularVelocity_ = Vec3(0);
    if (record_) record_->impl->ApplyKinematic(*record_);
}

Vec3 Rigidbody::velocity() const {
    if (!record_ || !record_->object) return kinematic_ ? Vec3(0) : pendingVelocity_;
    return FromBt(record_->object->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (kinematic_) return;
    // While a build is due, the value goes to pendingVelocity_ instead, to be applied at that
    // build.
    if (btRigidBody* b = Dynamic(record_, kinematic_); b && !record_->needsBuild) {
        b->setLinearVelocity(ToBt(v));
        // Bullet does not integrate a sleeping body, so without this the new velocity would not
        // move it.
        b->activate(true);
    } else {
        pendingVelocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (!record_ || !record_->object) return kinematic_ ? Vec3(0) : pendingAngularVelocity_;
    return FromBt(record_->object->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (kinematic_) return;
    if (btRigidBody* b = Dynamic(record_, kinematic_); b && !record_->needsBuild) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    } else {
        pendingAngularVelocity_ = w;
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (record_ && record_->object) return FromBt(record_->object->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    if (!record_ || !record_->object) return velocity();
    // Bullet takes the offset from the centre of mass in world axes and returns v + w × r: v = (3,
    // 0, 0), w = (0, 2, 0) and r = (1, 0, 0) give (3, 0, -2).
    return FromBt(record_->object->getVelocityInLocalPoint(ToBt(worldPoint - worldCenterOfMass())));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = Dynamic(record_, kinematic_);
    if (!b) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        // Bullet divides by the mass, so multiplying first cancels it: at 4 kg, 2 m/s² becomes 8
        // N.
        case ForceMode::Acceleration: b->applyCentralForce(f * mass); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f); break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody* b = Dynamic(record_, kinematic_);
    if (!b) return;
    const btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
    btVector3 f = ToBt(force);
    // Cancels the mass for the linear part: at 2 kg, a change of 3 m/s needs an impulse of 6 N·s.
    // The spin still depends on the inertia.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        b->applyForce(f, rel);
    } else {
        b->applyImpulse(f, rel);
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = Dynamic(record_, kinematic_);
    if (!b) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Scale by the inertia so the change is the same whatever the body's shape.
            const btVector3 scaled = b->getInvInertiaTensorWorld().inverse() * t;
            if (mode == ForceMode::Acceleration) {
                b->applyTorque(scaled);
            } else {
                b->applyTorqueImpulse(scaled);
            }
            break;
        }
    }
    b->activate(true);
}

void Rigidbody::MovePosition(const Vec3& worldPosition) { transform().SetPosition(worldPosition); }

void Rigidbody::MoveRotation(const Quat& worldRotation) { transform().SetRotation(worldRotation); }

void Rigidbody::Teleport(const Vec3& worldPosition, const Quat& worldRotation) {
    transform().SetPosition(worldPosition);
    transform().SetRotation(worldRotation);
    pendingVelocity_ = Vec3(0);
    pendingAngularVelocity_ = Vec3(0);
    // TeleportBody is handed only the record, not the pose, so the transform is set before this
    // call.
    if (record_) record_->impl->TeleportBody(*record_);
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet only wants to deactivate still counts as awake.
    return record_ && record_->object && record_->object->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (record_ && record_->object) record_->object->activate(true);
}

}  // namespace platform
