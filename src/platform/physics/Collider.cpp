#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Collider::~Collider() {
    // Normally OnDisable has unregistered; this covers a collider destroyed before it
    // ever woke (its object went inside the build scope that made it).
    if (record_ && detail::IsLive(record_->impl)) record_->impl->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // A body's parts are looked at every step anyway.
    if (record_ && record_->kind != detail::PhysicsRecord::Kind::Body && detail::IsLive(record_->impl))
        record_->impl->ListForCheck(*record_);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!record_) return nullptr;
    if (record_->kind == detail::PhysicsRecord::Kind::Body) return record_->rigidbody;
    if (record_->attachedBody) return record_->attachedBody->rigidbody;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::CurrentOrNull()) physics->impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (record_ && detail::IsLive(record_->impl)) record_->impl->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* physics = PhysicsWorld::CurrentOrNull()) physics->impl().FlushExitsOf(*this);
}

}  // namespace platform
