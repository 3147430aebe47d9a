#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"

namespace platform {

using detail::PendingEvent;
using detail::PhysicsRecord;
using detail::Pose;

namespace {

PhysicsWorld* gCurrent = nullptr;
std::vector<const PhysicsWorld::Impl*> gLive;

constexpr double kFixedStepD = 1.0 / 60.0;
// A new contact counts once the surfaces are this close (metres); an existing one lasts
// while Bullet keeps any point of it, which gives the start/end a little hysteresis.
constexpr float kContactStartSlop = 0.01f;
constexpr float kDegenerateScale = 1e-6f;

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

bool Degenerate(const Vec3& scale) {
    return std::abs(scale.x) < kDegenerateScale || std::abs(scale.y) < kDegenerateScale ||
           std::abs(scale.z) < kDegenerateScale;
}

btTransform MakeTransform(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// The Bullet transform of a body whose object stands at `pose`: its origin is the centre
// of mass.
btTransform BodyTransform(const Pose& pose, const Vec3& centerOfMass) {
    return MakeTransform(pose.position + pose.rotation * (centerOfMass * pose.scale), pose.rotation);
}

// The pose of `child` in the frame of `parent` (rotation and translation; scale is the
// child's own world scale).
Pose Relative(const Pose& parent, const Pose& child) {
    const Quat inv = glm::inverse(parent.rotation);
    return {inv * (child.position - parent.position), glm::normalize(inv * child.rotation), child.scale};
}

// Child parts are compared with a tolerance: their pose relative to a moving body is
// recomputed every step and picks up rounding.
bool NearlySame(const Pose& a, const Pose& b) {
    constexpr float kPos = 1e-4f, kRot = 1e-5f, kScale = 1e-5f;
    return glm::all(glm::lessThanEqual(glm::abs(a.position - b.position), Vec3(kPos))) &&
           std::abs(std::abs(glm::dot(a.rotation, b.rotation)) - 1.0f) <= kRot &&
           glm::all(glm::lessThanEqual(glm::abs(a.scale - b.scale), Vec3(kScale)));
}

bool ColliderWantsSimulation(const Collider& c) {
    return !c.isDestroyed() && c.enabled() && c.gameObject().activeInHierarchy();
}

bool BodyWantsSimulation(const Rigidbody& b) {
    return !b.isDestroyed() && b.enabled() && b.gameObject().activeInHierarchy();
}

// A triangle mesh shape that owns the vertex view Bullet reads from and keeps the mesh
// alive; the view must outlive the search tree built over it.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
public:
    OwnedTriangleMeshShape(std::unique_ptr<btTriangleIndexVertexArray> view, std::shared_ptr<const CollisionMesh> mesh)
        : btBvhTriangleMeshShape(view.get(), true, true), view_(std::move(view)), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleIndexVertexArray> view_;
    std::shared_ptr<const CollisionMesh> mesh_;
};

// Nearest hit that honours the object layers and skips triggers on request.
struct FilteredRayCallback : btCollisionWorld::ClosestRayResultCallback {
    FilteredRayCallback(const btVector3& from, const btVector3& to, uint32_t layers, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(layers) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = detail::kSolidGroups | (triggers ? (detail::kGroupTrigger | detail::kGroupMovingTrigger) : 0);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserPointer() != nullptr;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        auto* record = static_cast<PhysicsRecord*>(result.m_collisionObject->getUserPointer());
        Collider* collider = record->collider();
        if (record->kind == PhysicsRecord::Kind::Body && result.m_localShapeInfo) {
            const int child = result.m_localShapeInfo->m_triangleIndex;
            if (child >= 0 && child < static_cast<int>(record->colliders.size())) collider = record->colliders[child];
        }
        if (!collider) return m_closestHitFraction;
        const int layer = collider->gameObject().layer;
        if (layer >= 0 && layer < 32 && !(layerMask & (1u << layer))) return m_closestHitFraction;
        hitCollider = collider;
        hitRecord = record;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    uint32_t layerMask;
    Collider* hitCollider = nullptr;
    PhysicsRecord* hitRecord = nullptr;
};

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

// --- detail ------------------------------------------------------------------------------------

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
        btScalar enter = 0, leave = 1;
        int axis = -1;
        btScalar sign = 0;
        for (int i = 0; i < 3; ++i) {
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

bool IsLive(const PhysicsWorld::Impl* impl) { return std::find(gLive.begin(), gLive.end(), impl) != gLive.end(); }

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

Pose WorldPose(const Transform& transform) {
    if (!transform.ParentId()) return {transform.localPosition, transform.localRotation, transform.localScale};
    const Mat4 m = transform.LocalToWorld();
    Pose pose;
    pose.position = Vec3(m[3]);
    const Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    pose.scale = {glm::length(c0), glm::length(c1), glm::length(c2)};
    if (Degenerate(pose.scale)) {
        pose.rotation = transform.rotation();
    } else {
        pose.rotation = glm::normalize(glm::quat_cast(glm::mat3(c0 / pose.scale.x, c1 / pose.scale.y, c2 / pose.scale.z)));
    }
    return pose;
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

// --- Impl: set-up -----------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    gLive.push_back(this);
}

PhysicsWorld::Impl::~Impl() {
    std::erase(gLive, this);
    for (auto& r : records) {
        for (btActionInterface* action : r->actions) dynamics.removeAction(action);
        r->actions.clear();
        RemoveFromWorld(*r);
        if (r->rigidbody) r->rigidbody->record_ = nullptr;
        for (Collider* c : r->colliders) c->record_ = nullptr;
    }
    records.clear();
}

PhysicsRecord& PhysicsWorld::Impl::NewRecord(PhysicsRecord::Kind kind) {
    auto owned = std::make_unique<PhysicsRecord>();
    PhysicsRecord& r = *owned;
    r.kind = kind;
    r.id = nextId++;
    r.impl = this;
    records.push_back(std::move(owned));
    byId[r.id] = &r;
    return r;
}

void PhysicsWorld::Impl::DestroyRecord(PhysicsRecord& r) {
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

void PhysicsWorld::Impl::ForgetPairsOf(PhysicsRecord& r) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        const detail::PairState& p = it->second;
        if (p.a != r.id && p.b != r.id) {
            ++it;
            continue;
        }
        if (p.trigger) pendingExits.push_back(PendingEvent::About(PendingEvent::Type::TriggerExit, p));
        it = pairs.erase(it);
    }
}

// --- Impl: registration ----------------------------------------------------------------------

Rigidbody* PhysicsWorld::Impl::OwnerBodyOf(Collider& collider) const {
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
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, placeholder.get());
    r.object = std::make_unique<btRigidBody>(info);
    r.object->setUserPointer(&r);
    r.shape = placeholder;
    r.needsBuild = true;
    // Take over the colliders below this body that no nearer body claims.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>()) {
        if (!ColliderWantsSimulation(*c)) continue;
        if (c->record_) {
            if (OwnerBodyOf(*c) == &body && c->record_ == &r) continue;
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
    for (Collider* c : orphans)
        if (c->record_ && c->record_ != r) DestroyRecord(*c->record_);
    DestroyRecord(*r);
    if (!rehome) return;
    for (Collider* c : orphans)
        if (ColliderWantsSimulation(*c)) AddCollider(*c);
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c.record_ || !ColliderWantsSimulation(c)) return;
    Rigidbody* owner = OwnerBodyOf(c);
    if (c.isTrigger) {
        PhysicsRecord& r = NewRecord(PhysicsRecord::Kind::Trigger);
        r.colliders = {&c};
        r.attachedBody = owner ? owner->record_ : nullptr;
        c.record_ = &r;
    } else if (owner) {
        PhysicsRecord& body = *owner->record_;
        body.colliders.push_back(&c);
        body.needsBuild = true;
        c.record_ = &body;
    } else {
        PhysicsRecord& r = NewRecord(PhysicsRecord::Kind::Static);
        r.colliders = {&c};
        c.record_ = &r;
    }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    PhysicsRecord* r = c.record_;
    if (!r) return;
    if (r->kind == PhysicsRecord::Kind::Body) {
        c.record_ = nullptr;
        std::erase(r->colliders, &c);
        r->needsBuild = true;
        return;
    }
    DestroyRecord(*r);
}

void PhysicsWorld::Impl::Adopt(World& world) {
    for (Rigidbody* body : world.FindObjectsOfType<Rigidbody>()) AddRigidbody(*body);
    for (Collider* c : world.FindObjectsOfType<Collider>()) AddCollider(*c);
}

// --- Impl: building shapes and bodies -----------------------------------------------------

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::MeshShape(const std::shared_ptr<const CollisionMesh>& mesh) {
    if (auto it = meshCache.find(mesh.get()); it != meshCache.end())
        if (auto shape = it->second.lock()) return shape;
    std::erase_if(meshCache, [](const auto& entry) { return entry.second.expired(); });

    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->TriangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto view = std::make_unique<btTriangleIndexVertexArray>();
    view->addIndexedMesh(part, PHY_INTEGER);
    std::shared_ptr<btCollisionShape> shape = std::make_shared<OwnedTriangleMeshShape>(std::move(view), mesh);
    meshCache[mesh.get()] = shape;
    return shape;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ColliderShape& s, const Vec3& rawScale, bool dynamic,
                                                                std::vector<std::shared_ptr<btCollisionShape>>& keepAlive) {
    const Vec3 scale = glm::abs(rawScale);
    if (Degenerate(scale)) return nullptr;
    const float maxScale = std::max({scale.x, scale.y, scale.z});
    auto across = [&](int axis) {  // the larger scale of the two axes across `axis`
        return std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    };
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, Vec3(1e-4f));
            auto box = std::make_shared<btBoxShape>(ToBt(half));
            // The margin lies inside a box; a thin box needs a thinner one.
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_shared<btSphereShape>(std::max(s.radius * maxScale, 1e-4f));
        case ColliderShape::Kind::Capsule: {
            const int a = std::clamp(s.axis, 0, 2);
            const float radius = std::max(s.radius * across(a), 1e-4f);
            const float cylinder = std::max(s.height * scale[a] - 2 * radius, 0.0f);
            if (a == 0) return std::make_shared<btCapsuleShapeX>(radius, cylinder);
            if (a == 2) return std::make_shared<btCapsuleShapeZ>(radius, cylinder);
            return std::make_shared<btCapsuleShape>(radius, cylinder);
        }
        case ColliderShape::Kind::Cylinder: {
            const int a = std::clamp(s.axis, 0, 2);
            const float radius = std::max(s.radius * across(a), 1e-4f);
            const float half = std::max(s.height * scale[a] * 0.5f, 1e-4f);
            if (a == 0) return std::make_shared<btCylinderShapeX>(btVector3(half, radius, radius));
            if (a == 2) return std::make_shared<btCylinderShapeZ>(btVector3(radius, radius, half));
            return std::make_shared<btCylinderShape>(btVector3(radius, half, radius));
        }
        case ColliderShape::Kind::TriangleMesh:
        case ColliderShape::Kind::ConvexMesh: {
            if (!s.mesh || s.mesh->TriangleCount() == 0) return nullptr;
            if (s.kind == ColliderShape::Kind::TriangleMesh && !dynamic) {
                std::shared_ptr<btCollisionShape> base = MeshShape(s.mesh);
                if (scale == Vec3(1, 1, 1)) return base;
                keepAlive.push_back(base);
                return std::make_shared<btScaledBvhTriangleMeshShape>(static_cast<btBvhTriangleMeshShape*>(base.get()),
                                                                      ToBt(scale));
            }
            auto hull = std::make_shared<btConvexHullShape>();
            for (const Vec3& v : s.mesh->vertices) hull->addPoint(ToBt(v), false);
            hull->setLocalScaling(ToBt(scale));
            hull->recalcLocalAabb();
            return hull;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::BuildSingle(PhysicsRecord& r) {
    r.needsBuild = false;
    Collider& c = *r.collider();
    const Pose pose = detail::WorldPose(c.transform());
    const ColliderShape desc = c.Shape();
    std::vector<std::shared_ptr<btCollisionShape>> keepAlive;
    std::shared_ptr<btCollisionShape> shape = MakeShape(desc, pose.scale, false, keepAlive);
    r.builtShapes = {desc};
    r.builtCenters = {c.center};
    r.lastPose = pose;
    r.hasPose = true;
    RemoveFromWorld(r);
    if (!shape) return;  // hidden by a zero scale, or an empty mesh: not simulated for now

    const bool trigger = r.kind == PhysicsRecord::Kind::Trigger;
    const bool moves = r.moving || r.attachedBody;
    if (!r.object) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
        r.object = std::make_unique<btRigidBody>(info);
        r.object->setUserPointer(&r);
    } else {
        r.object->setCollisionShape(shape.get());
    }
    r.shape = shape;
    r.keepAlive = std::move(keepAlive);

    int flags = r.object->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= moves ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    if (moves) r.object->forceActivationState(DISABLE_DEACTIVATION);
    r.group = trigger ? (moves ? detail::kGroupMovingTrigger : detail::kGroupTrigger)
                      : (moves ? detail::kGroupKinematic : detail::kGroupStatic);
    r.object->setFriction(c.friction);
    r.object->setRestitution(c.restitution);
    const btTransform t = MakeTransform(pose.position + pose.rotation * (c.center * pose.scale), pose.rotation);
    r.object->setWorldTransform(t);
    r.object->setInterpolationWorldTransform(t);
    r.object->setLinearVelocity(btVector3(0, 0, 0));
    r.object->setAngularVelocity(btVector3(0, 0, 0));
    if (r.attachedBody && r.attachedBody->object) r.object->setIgnoreCollisionCheck(r.attachedBody->object.get(), true);
    AddToWorld(r);
}

void PhysicsWorld::Impl::BuildBody(PhysicsRecord& r) {
    r.needsBuild = false;
    Rigidbody& body = *r.rigidbody;
    const Pose pose = detail::WorldPose(body.transform());
    const bool kinematic = body.isKinematic();
    const Vec3 com = body.centerOfMass * pose.scale;

    std::vector<std::shared_ptr<btCollisionShape>> keepAlive;
    auto compound = std::make_shared<btCompoundShape>(true, static_cast<int>(r.colliders.size()));
    r.builtShapes.clear();
    r.builtCenters.clear();
    r.builtLocal.clear();
    int solidChildren = 0;
    for (Collider* c : r.colliders) {
        const bool own = &c->gameObject() == &body.gameObject();
        const Pose cp = own ? pose : detail::WorldPose(c->transform());
        const Pose rel = Relative(pose, cp);
        const ColliderShape desc = c->Shape();
        r.builtShapes.push_back(desc);
        r.builtCenters.push_back(c->center);
        r.builtLocal.push_back(rel);
        std::shared_ptr<btCollisionShape> shape = MakeShape(desc, cp.scale, !kinematic, keepAlive);
        if (shape) {
            ++solidChildren;
        } else {
            shape = std::make_shared<btEmptyShape>();  // keeps child indices equal to collider indices
        }
        const Vec3 local = rel.position + rel.rotation * (c->center * cp.scale) - com;
        compound->addChildShape(MakeTransform(local, rel.rotation), shape.get());
        keepAlive.push_back(shape);
    }
    std::shared_ptr<btCollisionShape> root = compound;
    if (solidChildren == 0) root = std::make_shared<btEmptyShape>();

    RemoveFromWorld(r);
    r.object->setCollisionShape(root.get());
    r.shape = root;
    r.keepAlive = std::move(keepAlive);

    const float mass = std::max(body.mass, 1e-3f);
    int flags = r.object->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        r.object->setMassProps(0, btVector3(0, 0, 0));
        r.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        if (solidChildren > 0) {
            root->calculateLocalInertia(mass, inertia);
        } else {
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a shapeless body still turns sensibly
        }
        r.object->setMassProps(mass, inertia);
        r.object->forceActivationState(ACTIVE_TAG);
        r.object->setDeactivationTime(0);
    }
    r.object->setCollisionFlags(flags);
    r.object->updateInertiaTensor();
    r.object->setDamping(1 - std::exp(-std::max(body.drag, 0.0f)), 1 - std::exp(-std::max(body.angularDrag, 0.0f)));
    const uint32_t k = body.constraints;
    using namespace RigidbodyConstraints;
    r.object->setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    r.object->setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    if (!r.colliders.empty()) {
        r.object->setFriction(r.colliders.front()->friction);
        r.object->setRestitution(r.colliders.front()->restitution);
    }
    if (body.useGravity) {
        r.object->setFlags(r.object->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        r.object->setFlags(r.object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.object->setGravity(btVector3(0, 0, 0));
    }

    const btTransform t = BodyTransform(pose, body.centerOfMass);
    const bool moved = !r.hasPose || !(pose == r.lastPose);
    r.object->setWorldTransform(t);
    if (moved || kinematic) r.object->setInterpolationWorldTransform(t);
    r.group = kinematic ? detail::kGroupKinematic : detail::kGroupBody;
    r.lastPose = pose;
    r.hasPose = true;
    r.appliedMass = body.mass;
    r.appliedDrag = body.drag;
    r.appliedAngularDrag = body.angularDrag;
    r.appliedGravity = body.useGravity;
    r.appliedKinematic = kinematic;
    r.appliedCom = body.centerOfMass;
    r.appliedConstraints = body.constraints;
    AddToWorld(r);
    if (kinematic) {
        r.object->setLinearVelocity(btVector3(0, 0, 0));
        r.object->setAngularVelocity(btVector3(0, 0, 0));
    } else if (body.pendingVelocity_ != Vec3(0) || body.pendingAngularVelocity_ != Vec3(0)) {
        r.object->setLinearVelocity(ToBt(body.pendingVelocity_));
        r.object->setAngularVelocity(ToBt(body.pendingAngularVelocity_));
    }
    body.pendingVelocity_ = Vec3(0);
    body.pendingAngularVelocity_ = Vec3(0);
}

void PhysicsWorld::Impl::BuildPending() {
    // A collider made a trigger after AddComponent (outside a build scope) was registered
    // as solid; sort that out before building anything.
    std::vector<Collider*> retype;
    for (const auto& r : records) {
        if (!r->needsBuild) continue;
        for (Collider* c : r->colliders)
            if (c->isTrigger != (r->kind == PhysicsRecord::Kind::Trigger)) retype.push_back(c);
    }
    for (Collider* c : retype) {
        RemoveCollider(*c);
        AddCollider(*c);
    }
    // Bodies first: triggers riding on them need their Bullet object for the ignore list.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->needsBuild && records[i]->kind == PhysicsRecord::Kind::Body) BuildBody(*records[i]);
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->needsBuild && records[i]->kind != PhysicsRecord::Kind::Body) BuildSingle(*records[i]);
}

// --- Impl: bodies ---------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplyKinematic(PhysicsRecord& r) {
    if (!r.object) return;
    r.object->setLinearVelocity(btVector3(0, 0, 0));
    r.object->setAngularVelocity(btVector3(0, 0, 0));
    r.object->clearForces();
    r.needsBuild = true;
    // Build now, so a kinematic → move → dynamic sequence within one call sees each state.
    BuildBody(r);
}

void PhysicsWorld::Impl::TeleportBody(PhysicsRecord& r) {
    if (r.needsBuild) BuildBody(r);
    const Pose pose = detail::WorldPose(r.rigidbody->transform());
    const btTransform t = BodyTransform(pose, r.rigidbody->centerOfMass);
    r.object->setWorldTransform(t);
    r.object->setInterpolationWorldTransform(t);
    r.object->setLinearVelocity(btVector3(0, 0, 0));
    r.object->setAngularVelocity(btVector3(0, 0, 0));
    r.object->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    r.object->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    r.object->clearForces();
    if (!r.rigidbody->isKinematic()) r.object->activate(true);
    r.lastPose = pose;
    r.hasPose = true;
    if (r.inWorld) dynamics.updateSingleAabb(r.object.get());
}

void PhysicsWorld::Impl::AttachAction(btActionInterface& action, Rigidbody& body) {
    PhysicsRecord* r = body.record_;
    if (!r) return;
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

// --- Impl: the step ---------------------------------------------------------------------------------

void PhysicsWorld::Impl::SyncIn() {
    std::vector<Collider*> retype;
    for (size_t i = 0; i < records.size(); ++i) {
        PhysicsRecord& r = *records[i];
        if (r.kind == PhysicsRecord::Kind::Body) {
            Rigidbody& body = *r.rigidbody;
            if (body.mass != r.appliedMass || body.drag != r.appliedDrag || body.angularDrag != r.appliedAngularDrag ||
                body.useGravity != r.appliedGravity || body.isKinematic() != r.appliedKinematic ||
                body.centerOfMass != r.appliedCom || body.constraints != r.appliedConstraints)
                r.needsBuild = true;
            const Pose pose = detail::WorldPose(body.transform());
            for (size_t k = 0; k < r.colliders.size() && !r.needsBuild; ++k) {
                Collider& c = *r.colliders[k];
                if (c.isTrigger) {
                    retype.push_back(&c);
                    continue;
                }
                if (k >= r.builtShapes.size() || !(c.Shape() == r.builtShapes[k]) || c.center != r.builtCenters[k]) {
                    r.needsBuild = true;
                } else if (&c.gameObject() != &body.gameObject() &&
                           !NearlySame(Relative(pose, detail::WorldPose(c.transform())), r.builtLocal[k])) {
                    r.needsBuild = true;  // a child part moved on the body (a lifter deck)
                }
            }
            if (r.needsBuild || !r.hasPose || pose == r.lastPose) continue;
            if (pose.scale != r.lastPose.scale) {
                r.needsBuild = true;
                continue;
            }
            // Moved from outside the simulation (a respawn, a scripted move).
            const btTransform t = BodyTransform(pose, body.centerOfMass);
            r.object->setWorldTransform(t);
            if (!body.isKinematic()) {
                r.object->setInterpolationWorldTransform(t);
                r.object->activate(true);
            }
            r.lastPose = pose;
            continue;
        }

        Collider& c = *r.collider();
        if (c.isTrigger != (r.kind == PhysicsRecord::Kind::Trigger)) {
            retype.push_back(&c);
            continue;
        }
        if (r.needsBuild) continue;
        const Pose pose = detail::WorldPose(c.transform());
        if (!(c.Shape() == r.builtShapes[0]) || c.center != r.builtCenters[0] || pose.scale != r.lastPose.scale) {
            r.needsBuild = true;
            continue;
        }
        if (pose == r.lastPose) continue;
        if (!r.moving && !r.attachedBody) {
            // First move of a static collider: from now on it is kinematic, so what rests on
            // it is carried along.
            r.moving = true;
            r.needsBuild = true;
            continue;
        }
        if (r.object) r.object->setWorldTransform(MakeTransform(pose.position + pose.rotation * (c.center * pose.scale), pose.rotation));
        r.lastPose = pose;
    }
    for (Collider* c : retype) {
        RemoveCollider(*c);
        AddCollider(*c);
    }
    BuildPending();
}

void PhysicsWorld::Impl::SyncOut() {
    for (auto& owned : records) {
        PhysicsRecord& r = *owned;
        if (r.kind != PhysicsRecord::Kind::Body || !r.inWorld) continue;
        Rigidbody& body = *r.rigidbody;
        if (body.isKinematic() || !r.object->isActive()) continue;
        const btTransform& t = r.object->getWorldTransform();
        const Quat rotation = glm::normalize(FromBt(t.getRotation()));
        const Vec3 position = FromBt(t.getOrigin()) - rotation * (body.centerOfMass * r.lastPose.scale);
        Transform& transform = body.transform();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        r.lastPose = detail::WorldPose(transform);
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
            pairs.emplace(key, state);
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
        it = pairs.erase(it);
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
    std::vector<PendingEvent> all;
    all.swap(pendingExits);
    all.insert(all.end(), events.begin(), events.end());
    std::stable_sort(all.begin(), all.end(), [](const PendingEvent& x, const PendingEvent& y) {
        if (x.type != y.type) return static_cast<int>(x.type) < static_cast<int>(y.type);
        return x.order < y.order;
    });
    for (const PendingEvent& e : all) DeliverOne(e);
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

// --- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    gCurrent = this;
    if (World* world = World::CurrentOrNull()) impl_->Adopt(*world);
}

PhysicsWorld::~PhysicsWorld() {
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld& PhysicsWorld::Current() { return *gCurrent; }
PhysicsWorld* PhysicsWorld::CurrentOrNull() { return gCurrent; }
void PhysicsWorld::MakeCurrent() { gCurrent = this; }

int PhysicsWorld::Step(World& world, float frameDelta) {
    Impl& impl = *impl_;
    impl.accumulator += std::max(frameDelta, 0.0f);
    int taken = 0;
    // The small tolerance keeps a frame of exactly 1/60 s from missing its step to rounding.
    while (impl.accumulator + 1e-7 >= kFixedStepD && taken < kMaxStepsPerFrame) {
        impl.accumulator -= kFixedStepD;
        TimeState& time = world.time();
        const bool wasFixed = time.inFixedStep;
        time.inFixedStep = true;
        world.RunFixedUpdate();
        FixedStep(world);
        time.inFixedStep = wasFixed;
        ++taken;
    }
    if (impl.accumulator >= kFixedStepD) impl.accumulator = 0;  // too far behind: drop the backlog
    if (impl.accumulator < 0) impl.accumulator = 0;
    return taken;
}

void PhysicsWorld::FixedStep(World& world) {
    Impl& impl = *impl_;
    TimeState& time = world.time();
    const bool wasFixed = time.inFixedStep;
    time.inFixedStep = true;
    impl.SyncIn();
    for (auto& r : impl.records) {
        if (r->kind != PhysicsRecord::Kind::Body || !r->object) continue;
        r->preLinear = FromBt(r->object->getLinearVelocity());
        r->preAngular = FromBt(r->object->getAngularVelocity());
    }
    impl.dynamics.stepSimulation(kFixedStep, 0, kFixedStep);
    ++impl.steps;
    impl.SyncOut();
    std::vector<PendingEvent> events;
    impl.CollectPairs(events);
    impl.Deliver(world, events);
    time.inFixedStep = wasFixed;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    if (len < 1e-9f || maxDistance <= 0) return std::nullopt;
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
    hit.distance = callback.m_closestHitFraction * maxDistance;
    hit.collider = Ref<Collider>(callback.hitCollider);
    if (callback.hitRecord->kind == PhysicsRecord::Kind::Body) hit.rigidbody = Ref<Rigidbody>(callback.hitRecord->rigidbody);
    return hit;
}

void PhysicsWorld::SetGravity(const Vec3& g) { impl_->dynamics.setGravity(ToBt(g)); }
Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->dynamics.getGravity()); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace platform
