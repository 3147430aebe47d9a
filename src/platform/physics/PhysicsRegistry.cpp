/*
 * Turns components that come, go or change owner into records, and leaves their Bullet shapes to a
 * later build. A collider joins the record of the nearest registered body above it, or gets a
 * record of its own if it is a trigger or has no such body. The component's record_ points back to
 * that record and marks it as registered, so adding twice does nothing. Removal runs the other
 * way: DestroyRecord cuts the links to a record before freeing it, and colliders that outlive
 * their body can be registered afresh.
 */
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

// The physics world's records: which Bullet object stands for which Rigidbody or
// Collider, kept as components come and go, and the vehicles riding on bodies.

namespace platform {

using detail::PhysicsRecord;

namespace {

bool ColliderWantsSimulation(const Collider& c) {
    return !c.isDestroyed() && c.enabled() && c.gameObject().activeInHierarchy();
}

bool BodyWantsSimulation(const Rigidbody& b) {
    return !b.isDestroyed() && b.enabled() && b.gameObject().activeInHierarchy();
}

}  // namespace

namespace detail {

// Bullet pairs two objects only when each one's group is in the other's mask, so the table must
// stay symmetric: an entry added to one row needs its mirror in the other. Static objects meet
// only bodies, so a static trigger never pairs with a static collider.
int MaskFor(int group) {
    switch (group) {
        case kGroupStatic: return kGroupBody;
        case kGroupBody: return kGroupStatic | kGroupBody | kGroupKinematic | kGroupTrigger | kGroupMovingTrigger;
        case kGroupKinematic: return kGroupBody | kGroupTrigger | kGroupMovingTrigger;
        case kGroupTrigger: return kGroupBody | kGroupKinematic | kGroupMovingTrigger;
        case kGroupMovingTrigger: return kGroupBody | kGroupKinematic | kGroupTrigger | kGroupMovingTrigger;
        default: return 0;
    }
}

SceneObject& PhysicsRecord::owner() const {
    return kind == Kind::Body ? rigidbody->gameObject() : collider()->gameObject();
}

PhysicsRecord* RecordOf(const Rigidbody& body) { return body.physicsRecord(); }

btRigidBody* BulletBody(const Rigidbody& body) {
    PhysicsRecord* r = body.physicsRecord();
    return r ? r->object.get() : nullptr;
}

}  // namespace detail

// --- Impl: records ------------------------------------------------------------------------------

PhysicsRecord& PhysicsWorld::Impl::NewRecord(PhysicsRecord::Kind kind) {
    auto owned = std::make_unique<PhysicsRecord>();
    PhysicsRecord& r = *owned;
    r.kind = kind;
    r.id = nextId++;
    r.impl = this;
    records.push_back(std::move(owned));
    if (kind == PhysicsRecord::Kind::Body) bodies.push_back(&r);
    byId[r.id] = &r;
    buildsPending = true;  // a new record starts with needsBuild set
    return r;
}

// Order matters: Unwatch still needs the record's collider, and the actions and the Bullet object
// must leave the world while the object exists. The last line frees the record, so the reference
// passed in is dead on return.
void PhysicsWorld::Impl::DestroyRecord(PhysicsRecord& r) {
    Unwatch(r);
    ForgetPairsOf(r);
    for (btActionInterface* action : r.actions) dynamics.removeAction(action);
    r.actions.clear();
    RemoveFromWorld(r);
    if (r.rigidbody && r.rigidbody->record_ == &r) r.rigidbody->record_ = nullptr;
    for (Collider* c : r.colliders)
        if (c->record_ == &r) c->record_ = nullptr;
    // Triggers riding on this body become static until they are registered again.
    for (auto& other : records)
        if (other->attachedBody == &r) other->attachedBody = nullptr;
    byId.erase(r.id);
    std::erase(bodies, &r);
    auto it = std::find_if(records.begin(), records.end(), [&](const auto& p) { return p.get() == &r; });
    if (it != records.end()) records.erase(it);
}

void PhysicsWorld::Impl::AddToWorld(PhysicsRecord& r) {
    if (r.inWorld || !r.object) return;
    dynamics.addRigidBody(r.object.get(), r.group, detail::MaskFor(r.group));
    r.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(PhysicsRecord& r) {
    if (!r.inWorld) return;
    dynamics.removeRigidBody(r.object.get());
    r.inWorld = false;
}

// --- Impl: registration ----------------------------------------------------------------------

Rigidbody* PhysicsWorld::Impl::OwnerBodyOf(Collider& collider) const {
    // The search starts at the collider's own object and stops at the first body registered with
    // this world; an unregistered body is passed over in favour of one higher up.
    for (Transform* t = &collider.transform(); t; t = t->parent())
        for (Rigidbody* body : t->gameObject().GetComponents<Rigidbody>())
            if (body->record_ && body->record_->impl == this) return body;
    return nullptr;
}

void PhysicsWorld::Impl::AddRigidbody(Rigidbody& body) {
    if (body.record_ || !BodyWantsSimulation(body)) return;
    PhysicsRecord& r = NewRecord(PhysicsRecord::Kind::Body);
    r.rigidbody = &body;
    body.record_ = &r;
    auto placeholder = std::make_shared<btEmptyShape>();
    // Mass 0 and the empty shape serve only until BuildBody sets the real ones; the object joins
    // the world there, not here.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, placeholder.get());
    r.object = std::make_unique<btRigidBody>(info);
    r.object->setUserPointer(&r);
    r.shape = placeholder;
    MarkForBuild(r);
    // Take over the colliders below this body that no nearer body claims.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>()) {
        if (!ColliderWantsSimulation(*c)) continue;
        if (c->record_) {
            if (OwnerBodyOf(*c) == &body && c->record_ == &r) continue;
            // AddCollider looks the owner up afresh, so a collider with a nearer body returns to
            // that one, while one that was static moves to this body.
            RemoveCollider(*c);
        }
        AddCollider(*c);
    }
}

void PhysicsWorld::Impl::RemoveRigidbody(Rigidbody& body, bool rehome) {
    PhysicsRecord* r = body.record_;
    if (!r) return;
    std::vector<Collider*> orphans = r->colliders;
    for (auto& other : records)
        if (other->attachedBody == r && other->collider()) orphans.push_back(other->collider());
    // Solid parts share the body's record and go with it; riding triggers have their own, which
    // must be destroyed separately.
    for (Collider* c : orphans)
        if (c->record_ && c->record_ != r) DestroyRecord(*c->record_);
    DestroyRecord(*r);
    if (!rehome) return;
    // The body no longer has a record, so the owner search now finds a body higher up or none, and
    // in the latter case a solid collider becomes static.
    for (Collider* c : orphans)
        if (ColliderWantsSimulation(*c)) AddCollider(*c);
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c.record_ || !ColliderWantsSimulation(c)) return;
    Rigidbody* owner = OwnerBodyOf(c);
    if (c.isTrigger()) {
        PhysicsRecord& r = NewRecord(PhysicsRecord::Kind::Trigger);
        r.colliders = {&c};
        r.attachedBody = owner ? owner->record_ : nullptr;
        c.record_ = &r;
        Watch(r);
    } else if (owner) {
        PhysicsRecord& body = *owner->record_;
        body.colliders.push_back(&c);
        MarkForBuild(body);
        c.record_ = &body;
    } else {
        PhysicsRecord& r = NewRecord(PhysicsRecord::Kind::Static);
        r.colliders = {&c};
        c.record_ = &r;
        Watch(r);
    }
}

void PhysicsWorld::Impl::Watch(PhysicsRecord& r) {
    Collider& c = *r.collider();
    c.transform().Watch();
    r.watching = true;
    watchedWorld = &c.gameObject().world();
    ++watchingRecords;
}

void PhysicsWorld::Impl::Unwatch(PhysicsRecord& r) {
    if (!r.watching) return;
    r.collider()->transform().Unwatch();
    r.watching = false;
    if (--watchingRecords == 0) watchedWorld = nullptr;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    PhysicsRecord* r = c.record_;
    if (!r) return;
    // A body's record is shared with its other parts, so it stays and is rebuilt without this one;
    // a trigger or static record belongs to the collider alone and goes with it.
    if (r->kind == PhysicsRecord::Kind::Body) {
        c.record_ = nullptr;
        std::erase(r->colliders, &c);
        MarkForBuild(*r);
        return;
    }
    DestroyRecord(*r);
}

void PhysicsWorld::Impl::Adopt(World& world) {
    // Bodies go first, so that they claim the colliders below them; AddCollider then returns at
    // once for those and registers only the rest.
    for (Rigidbody* body : world.FindObjectsOfType<Rigidbody>()) AddRigidbody(*body);
    for (Collider* c : world.FindObjectsOfType<Collider>()) AddCollider(*c);
}

// --- Impl: vehicles on bodies ---------------------------------------------------------------

void PhysicsWorld::Impl::AttachAction(btActionInterface& action, Rigidbody& body) {
    PhysicsRecord* r = body.record_;
    if (!r) return;
    // Taken off first, so an action sits on one record at most and is not in Bullet's list twice.
    DetachAction(action);
    r->actions.push_back(&action);
    dynamics.addAction(&action);
}

void PhysicsWorld::Impl::DetachAction(btActionInterface& action) {
    for (auto& r : records) {
        if (std::find(r->actions.begin(), r->actions.end(), &action) == r->actions.end()) continue;
        std::erase(r->actions, &action);
        dynamics.removeAction(&action);
    }
}

bool PhysicsWorld::Impl::IsActionAttached(const btActionInterface& action) const {
    for (const auto& r : records)
        if (std::find(r->actions.begin(), r->actions.end(), &action) != r->actions.end()) return true;
    return false;
}

}  // namespace platform
