/*
 * Answers closest-hit ray queries by walking Bullet's broadphase and testing each candidate the
 * ray may touch. Raycast turns a direction and length into a segment and hands it to RayTest with
 * a filtering callback. RayTest intersects plain box shapes itself and leaves other shapes to
 * Bullet. Both routes report into the same callback, whose closest fraction shrinks with each
 * accepted hit, so later candidates must beat it. Fractions run from 0 at the origin to 1 at the
 * end of the segment.
 */
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

// Ray casts against the physics world.

namespace platform {

using detail::PhysicsRecord;

namespace {

// Nearest hit that honours the object layers and skips triggers on request.
struct FilteredRayCallback : btCollisionWorld::ClosestRayResultCallback {
    FilteredRayCallback(const btVector3& from, const btVector3& to, uint32_t layers, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(layers) {
        // All bits set, so an object's own mask can't refuse the ray unless it is zero; the mask
        // below does the choosing.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = detail::kSolidGroups | (triggers ? (detail::kGroupTrigger | detail::kGroupMovingTrigger) : 0);
    }

    // addSingleResult dereferences the user pointer unchecked, so objects without a record have to
    // be turned away here.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserPointer() != nullptr;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        auto* record = static_cast<PhysicsRecord*>(result.m_collisionObject->getUserPointer());
        Collider* collider = record->collider();
        if (record->kind == PhysicsRecord::Kind::Body && result.m_localShapeInfo) {
            // For a compound, Bullet passes the child index in this field. Without shape info, or
            // with an index out of range, the record's first collider stands.
            const int child = result.m_localShapeInfo->m_triangleIndex;
            if (child >= 0 && child < static_cast<int>(record->colliders.size())) collider = record->colliders[child];
        }
        if (!collider) return m_closestHitFraction;
        const int layer = collider->gameObject().layer;
        // Returning the fraction unchanged discards the hit, and the ray goes on to whatever lies
        // behind. Layer 3 tests bit 8 of the mask; layers outside 0 to 31 have no bit and are not
        // filtered.
        if (layer >= 0 && layer < 32 && !(layerMask & (1u << layer))) return m_closestHitFraction;
        hitCollider = collider;
        hitRecord = record;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    uint32_t layerMask;
    Collider* hitCollider = nullptr;
    PhysicsRecord* hitRecord = nullptr;
};

}  // namespace

namespace detail {

namespace {

struct BoxExactRayCallback : btBroadphaseRayCallback {
    BoxExactRayCallback(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback)
        : from(from), to(to), callback(callback) {
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse instead of a division by zero. For a segment of
            // (0, 0, -10) the inverses are huge, huge and -1, only the last sign is set, and
            // m_lambda_max is 10.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (callback.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!callback.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        // Only a root shape that is a box comes this way; a box inside a compound takes the Bullet
        // route.
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            HitBox(*object, *static_cast<const btBoxShape*>(shape));
        } else {
            btCollisionWorld::rayTestSingle(fromT, toT, object, shape, object->getWorldTransform(), callback);
        }
        return true;
    }

    // Slab test in the box's own frame.
    void HitBox(btCollisionObject& object, const btBoxShape& box) {
        const btTransform inv = object.getWorldTransform().inverse();
        const btVector3 a = inv(from), b = inv(to);
        const btVector3 d = b - a;
        const btVector3 half = box.getHalfExtentsWithMargin();
        // Crossing a box of half extent 1 along x from -5 to 5 gives t0 = 0.4 and t1 = 0.6, so the
        // hit is at 0.4 on the -x face.
        btScalar enter = 0, leave = 1;
        int axis = -1;
        btScalar sign = 0;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces: a start outside them can never enter, and a start
            // between them leaves the interval as it is.
            if (std::abs(d[i]) < 1e-12f) {
                if (a[i] < -half[i] || a[i] > half[i]) return;
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / d[i];
            btScalar t1 = (half[i] - a[i]) / d[i];
            btScalar faceSign = -1;
            if (t0 > t1) {
                std::swap(t0, t1);
                faceSign = 1;
            }
            if (t0 > enter) {
                enter = t0;
                axis = i;
                sign = faceSign;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        if (axis < 0 || enter >= callback.m_closestHitFraction) return;  // starts inside, or farther than a hit
        btVector3 localNormal(0, 0, 0);
        localNormal[axis] = sign;
        // The normal is rotated to world space here, which is why the next call passes true.
        btCollisionWorld::LocalRayResult result(&object, nullptr, object.getWorldTransform().getBasis() * localNormal, enter);
        callback.addSingleResult(result, true);
    }

    btVector3 from, to;
    btTransform fromT, toT;
    btCollisionWorld::RayResultCallback& callback;
};

}  // namespace

void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback) {
    BoxExactRayCallback ray(from, to, callback);
    world.getBroadphase()->rayTest(from, to, ray);
}

}  // namespace detail

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    if (len < 1e-9f || maxDistance <= 0) return std::nullopt;
    // Shapes still waiting for a rebuild are built first, so a ray cast between steps can meet
    // them.
    impl_->BuildPending();
    const Vec3 dir = direction / len;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    FilteredRayCallback callback(from, to, layerMask, hitTriggers);
    detail::RayTest(impl_->dynamics, from, to, callback);
    if (!callback.hasHit() || !callback.hitCollider) return std::nullopt;
    RaycastHit hit;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(callback.m_hitNormalWorld));
    // The fraction is of the whole segment: 0.25 of a maxDistance of 40 is 10.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    hit.collider = Ref<Collider>(callback.hitCollider);
    // A trigger riding on a body has its own Trigger record, so its hit leaves rigidbody empty.
    if (callback.hitRecord->kind == PhysicsRecord::Kind::Body) hit.rigidbody = Ref<Rigidbody>(callback.hitRecord->rigidbody);
    return hit;
}

}  // namespace platform
