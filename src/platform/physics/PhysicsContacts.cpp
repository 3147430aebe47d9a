#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

// Contact and trigger events: pairs found after each step, and their callbacks.

namespace platform {

using detail::PendingEvent;
using detail::PhysicsRecord;

namespace {

// A new contact counts once the surfaces are this close (metres); an existing one lasts
// while Bullet keeps any point of it, which gives the start/end a little hysteresis.
constexpr float kContactStartSlop = 0.01f;

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// The collider of `record` that a contact point names (child index of a compound).
Collider* ColliderAt(const PhysicsRecord& record, int index) {
    if (record.kind == PhysicsRecord::Kind::Body && index >= 0 && index < static_cast<int>(record.colliders.size()))
        return record.colliders[index];
    return record.collider();
}

Vec3 VelocityAt(const PhysicsRecord& record, const Vec3& point) {
    if (record.kind != PhysicsRecord::Kind::Body || !record.object) return {0, 0, 0};
    const bool kinematic = record.rigidbody && record.rigidbody->isKinematic();
    // Kinematic velocities come from this step's move; dynamic ones from before the solver
    // resolved the impact.
    const Vec3 linear = kinematic ? FromBt(record.object->getLinearVelocity()) : record.preLinear;
    const Vec3 angular = kinematic ? FromBt(record.object->getAngularVelocity()) : record.preAngular;
    const Vec3 com = FromBt(record.object->getCenterOfMassPosition());
    return linear + glm::cross(angular, point - com);
}

}  // namespace

void PhysicsWorld::Impl::ForgetPair(PairMap::iterator& it) {
    const auto next = std::next(it);
    sparePairs.push_back(pairs.extract(it));
    it = next;
}

void PhysicsWorld::Impl::ForgetPairsOf(PhysicsRecord& r) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        const detail::PairState& p = it->second;
        if (p.a != r.id && p.b != r.id) {
            ++it;
            continue;
        }
        if (p.trigger) pendingExits.push_back(PendingEvent::About(PendingEvent::Type::TriggerExit, p));
        ForgetPair(it);
    }
}

void PhysicsWorld::Impl::CollectPairs(std::vector<PendingEvent>& events) {
    const uint64_t step = steps;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int contacts = m->getNumContacts();
        if (contacts == 0) continue;
        auto* ra = static_cast<PhysicsRecord*>(m->getBody0()->getUserPointer());
        auto* rb = static_cast<PhysicsRecord*>(m->getBody1()->getUserPointer());
        if (!ra || !rb || ra == rb) continue;
        const bool trigger = ra->kind == PhysicsRecord::Kind::Trigger || rb->kind == PhysicsRecord::Kind::Trigger;

        int deepest = 0;
        for (int k = 1; k < contacts; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
        const btManifoldPoint& pt = m->getContactPoint(deepest);

        const uint64_t key = PairKey(ra->id, rb->id);
        auto it = pairs.find(key);
        if (it != pairs.end() && it->second.lastStep == step) continue;  // another part of the same pair
        const float threshold = trigger ? 0.0f : (it != pairs.end() ? std::numeric_limits<float>::max() : kContactStartSlop);
        if (pt.getDistance() > threshold) continue;

        // Name the pair by record id, lower first, and orient the contact data to match.
        Collider* ca = ColliderAt(*ra, pt.m_index0);
        Collider* cb = ColliderAt(*rb, pt.m_index1);
        Vec3 pointOnA = FromBt(pt.getPositionWorldOnA());
        Vec3 pointOnB = FromBt(pt.getPositionWorldOnB());
        Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);
        PhysicsRecord* first = ra;
        PhysicsRecord* second = rb;
        if (ra->id > rb->id) {
            std::swap(ca, cb);
            std::swap(pointOnA, pointOnB);
            normalOnB = -normalOnB;
            std::swap(first, second);
        }
        if (!ca || !cb) continue;

        if (it == pairs.end()) {
            detail::PairState state;
            state.a = first->id;
            state.b = second->id;
            state.trigger = trigger;
            state.lastStep = step;
            state.order = nextPairOrder++;
            state.colliderA = Ref<Collider>(ca);
            state.colliderB = Ref<Collider>(cb);
            if (sparePairs.empty()) {
                pairs.emplace(key, state);
            } else {
                PairMap::node_type node = std::move(sparePairs.back());
                sparePairs.pop_back();
                node.key() = key;
                node.mapped() = state;
                pairs.insert(std::move(node));
            }
            PendingEvent e =
                PendingEvent::About(trigger ? PendingEvent::Type::TriggerEnter : PendingEvent::Type::CollisionEnter, state);
            e.pointOnA = pointOnA;
            e.pointOnB = pointOnB;
            e.normalOnB = normalOnB;
            if (!trigger) e.relativeSpeed = glm::length(VelocityAt(*first, pointOnA) - VelocityAt(*second, pointOnB));
            events.push_back(e);
        } else {
            detail::PairState& state = it->second;
            state.lastStep = step;
            if (trigger) {
                state.colliderA = Ref<Collider>(ca);
                state.colliderB = Ref<Collider>(cb);
                events.push_back(PendingEvent::About(PendingEvent::Type::TriggerStay, state));
            }
        }
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.lastStep == step) {
            ++it;
            continue;
        }
        if (it->second.trigger) {
            events.push_back(PendingEvent::About(PendingEvent::Type::TriggerExit, it->second));
        }
        ForgetPair(it);
    }
}

namespace {

// The objects that hear about a collider's contacts: its own object and, when it is a
// part of a body on another object, the body's object.
int Receivers(Collider& c, SceneObject* out[2]) {
    int n = 0;
    out[n++] = &c.gameObject();
    if (Rigidbody* body = c.attachedRigidbody())
        if (&body->gameObject() != out[0]) out[n++] = &body->gameObject();
    return n;
}

SceneObject& BodyObject(Collider& c) {
    Rigidbody* body = c.attachedRigidbody();
    return body ? body->gameObject() : c.gameObject();
}

// Calls `hook(component, other)` on every active component of the objects that hear
// what happened to `self`, while `other` still exists.
template <class Hook>
void DeliverTo(Collider& self, Collider& other, Hook&& hook) {
    // Only a side that is still simulated hears anything: a collider that was disabled
    // or destroyed has left, and its partner alone hears the exit.
    if (!self.IsSimulated()) return;
    SceneObject* targets[2];
    const int n = Receivers(self, targets);
    const Ref<Collider> otherRef(&other);
    for (int i = 0; i < n; ++i) {
        targets[i]->world().ForEachActiveComponent(*targets[i], [&](Component& comp) {
            if (Collider* o = otherRef.Get()) hook(comp, *o);
        });
    }
}

void DeliverTrigger(PendingEvent::Type type, Collider& self, Collider& other) {
    DeliverTo(self, other, [type](Component& comp, Collider& o) {
        switch (type) {
            case PendingEvent::Type::TriggerEnter: comp.OnTriggerEnter(o); break;
            case PendingEvent::Type::TriggerStay: comp.OnTriggerStay(o); break;
            case PendingEvent::Type::TriggerExit: comp.OnTriggerExit(o); break;
            default: break;
        }
    });
}

void DeliverCollision(Collider& self, Collider& other, const Vec3& pointOnOther, const Vec3& normalTowardsSelf, float speed) {
    DeliverTo(self, other, [&](Component& comp, Collider& o) {
        Collision collision{o, BodyObject(o), o.attachedRigidbody(), pointOnOther, normalTowardsSelf, speed};
        comp.OnCollisionEnter(collision);
    });
}

void DeliverOne(const PendingEvent& e) {
    Collider* a = e.colliderA.Get();
    Collider* b = e.colliderB.Get();
    if (!a || !b) return;
    if (e.type == PendingEvent::Type::CollisionEnter) {
        const float speed = e.relativeSpeed;
        DeliverCollision(*a, *b, e.pointOnB, e.normalOnB, speed);
        // Resolve again: the first side's callbacks may have destroyed the second.
        a = e.colliderA.Get();
        b = e.colliderB.Get();
        if (a && b) DeliverCollision(*b, *a, e.pointOnA, -e.normalOnB, speed);
        return;
    }
    DeliverTrigger(e.type, *a, *b);
    a = e.colliderA.Get();
    b = e.colliderB.Get();
    if (a && b) DeliverTrigger(e.type, *b, *a);
}

}  // namespace

void PhysicsWorld::Impl::Deliver(World& world, std::vector<PendingEvent>& events) {
    // Delivery runs hooks, which may queue new exits or step events; work on a list of
    // its own, borrowed from deliveryScratch so its capacity lasts from step to step.
    std::vector<PendingEvent> all;
    all.swap(deliveryScratch);
    all.clear();
    all.insert(all.end(), pendingExits.begin(), pendingExits.end());
    pendingExits.clear();
    all.insert(all.end(), events.begin(), events.end());
    // By kind, then by the pairs' order; an insertion sort keeps equals in place like
    // std::stable_sort, without its heap buffer (a step has a few dozen events).
    auto before = [](const PendingEvent& x, const PendingEvent& y) {
        if (x.type != y.type) return static_cast<int>(x.type) < static_cast<int>(y.type);
        return x.order < y.order;
    };
    for (size_t i = 1; i < all.size(); ++i)
        for (size_t j = i; j > 0 && before(all[j], all[j - 1]); --j) std::swap(all[j], all[j - 1]);
    for (const PendingEvent& e : all) DeliverOne(e);
    all.clear();
    if (deliveryScratch.capacity() < all.capacity()) deliveryScratch.swap(all);
}

void PhysicsWorld::Impl::FlushExitsOf(Collider& collider) {
    const Ref<Collider> self(&collider);
    std::vector<PendingEvent> now;
    std::erase_if(pendingExits, [&](const PendingEvent& e) {
        if (!(e.colliderA == self) && !(e.colliderB == self)) return false;
        now.push_back(e);
        return true;
    });
    for (const PendingEvent& e : now) DeliverOne(e);
}

}  // namespace platform
