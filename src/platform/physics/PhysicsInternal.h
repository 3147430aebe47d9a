#pragma once

// Engine-internal: the Bullet side of the physics world. Only .cpp files of
// platform/physics and platform/vehicle include this header; game code never does.

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ColliderShape.h"
#include "platform/physics/MeshShapeWorkshop.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;
class World;

static_assert(sizeof(btScalar) == sizeof(float), "the engine assumes single-precision Bullet");

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

namespace detail {

// Broadphase groups. Triggers never test the static world or static triggers, and
// kinematic bodies never test each other: those pairs would only cost time.
enum CollisionGroup : int {
    kGroupStatic = 1 << 0,
    kGroupBody = 1 << 1,           // dynamic bodies
    kGroupKinematic = 1 << 2,      // kinematic bodies, and static colliders that have moved
    kGroupTrigger = 1 << 3,        // triggers that have never moved
    kGroupMovingTrigger = 1 << 4,  // triggers on a body, or that have moved
};
int MaskFor(int group);
// Solid things a wheel or a ray may stand on.
inline constexpr int kSolidGroups = kGroupStatic | kGroupBody | kGroupKinematic;

// World pose of an object without building matrices for root objects.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
};
Pose WorldPose(const Transform& transform);

// A scale this close to zero on any axis flattens a shape away; such a collider is not
// simulated until it grows again.
inline constexpr float kDegenerateScale = 1e-6f;

inline bool Degenerate(const Vec3& scale) {
    return std::abs(scale.x) < kDegenerateScale || std::abs(scale.y) < kDegenerateScale ||
           std::abs(scale.z) < kDegenerateScale;
}

inline btTransform MakeTransform(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// The Bullet transform of a body whose object stands at `pose`: its origin is the centre
// of mass.
inline btTransform BodyTransform(const Pose& pose, const Vec3& centerOfMass) {
    return MakeTransform(pose.position + pose.rotation * (centerOfMass * pose.scale), pose.rotation);
}

// The pose of `child` in the frame of `parent` (rotation and translation; scale is the
// child's own world scale).
inline Pose Relative(const Pose& parent, const Pose& child) {
    const Quat inv = glm::inverse(parent.rotation);
    return {inv * (child.position - parent.position), glm::normalize(inv * child.rotation), child.scale};
}

// One collision object of the simulation: a Rigidbody with its compound of colliders,
// or a single static collider, or a single trigger.
struct PhysicsRecord {
    enum class Kind { Body, Static, Trigger };

    Kind kind = Kind::Static;
    uint32_t id = 0;  // unique for the life of the physics world; names pairs
    bool needsBuild = true;    // shape or mass to rebuild before the next step
    uint64_t poseVersion = 0;  // the transforms' WorldVersion when lastPose was taken
    // Static/Trigger: its object's transform is watched (it hears of moves), and the
    // record waits in Impl::toCheck for the next SyncIn.
    bool watching = false;
    bool listed = false;
    // Static/Trigger: its one collider's shape and centre as built. Kept here, beside what
    // the step checks of every resting collider, rather than in lists of their own.
    Vec3 builtCenter{0, 0, 0};
    ColliderShape builtShape;
    PhysicsWorld::Impl* impl = nullptr;

    std::unique_ptr<btRigidBody> object;
    std::shared_ptr<btCollisionShape> shape;  // the root shape handed to `object`
    std::vector<std::shared_ptr<btCollisionShape>> keepAlive;  // compound children, wrapped meshes

    // Body: the Rigidbody, and the colliders of its compound (child index order after a
    // build). Static/Trigger: the one collider. Every pointer here is registered, and a
    // component unregisters before it goes, so they are never dangling.
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;
    PhysicsRecord* attachedBody = nullptr;  // a trigger that rides on a body

    int group = 0;
    bool inWorld = false;
    bool moving = false;       // a static collider or trigger that has ever moved
    bool hasPose = false;      // lastPose is valid
    Pose lastPose;             // the object's world pose as last synchronised
    Vec3 builtScale{1, 1, 1};  // the world scale the shapes were built for
    std::vector<ColliderShape> builtShapes;  // Body: per collider, as built
    std::vector<Vec3> builtCenters;
    std::vector<Pose> builtLocal;            // per body child: pose relative to the body object
    Vec3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // velocities before the step, for impact speeds

    // Body settings as applied.
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    bool appliedGravity = true;
    bool appliedKinematic = false;
    Vec3 appliedCom{0, 0, 0};
    uint32_t appliedConstraints = 0;

    std::vector<btActionInterface*> actions;  // vehicles riding on this body

    Collider* collider() const { return colliders.empty() ? nullptr : colliders.front(); }
    SceneObject& owner() const;  // the object whose transform drives the record
};

// A trigger or contact pair seen in the last step.
struct PairState {
    uint32_t a = 0, b = 0;  // record ids, a < b
    bool trigger = false;
    uint64_t lastStep = 0;
    uint64_t order = 0;  // when it began, for a stable callback order
    Ref<Collider> colliderA, colliderB;
};

// A callback to deliver once the step is over. Delivery order within a step: exits,
// enters, stays, collision enters; pairs in the order they began.
struct PendingEvent {
    enum class Type { TriggerExit = 0, TriggerEnter = 1, TriggerStay = 2, CollisionEnter = 3 };
    Type type = Type::TriggerExit;
    uint64_t order = 0;
    Ref<Collider> colliderA, colliderB;
    Vec3 pointOnA{0, 0, 0}, pointOnB{0, 0, 0};
    Vec3 normalOnB{0, 1, 0};  // world, from B towards A
    float relativeSpeed = 0;

    // An event of `type` about the colliders of `pair`, in the order the pair began.
    static PendingEvent About(Type type, const PairState& pair) {
        PendingEvent e;
        e.type = type;
        e.order = pair.order;
        e.colliderA = pair.colliderA;
        e.colliderB = pair.colliderB;
        return e;
    }
};

// btCollisionWorld::rayTest, except that plain boxes are hit exactly: Bullet's general
// convex ray cast wanders by centimetres on a box hundreds of metres long (a ground
// slab), which shakes every wheel standing on it.
void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

bool IsLive(const PhysicsWorld::Impl* impl);
PhysicsRecord* RecordOf(const Rigidbody& body);
btRigidBody* BulletBody(const Rigidbody& body);

}  // namespace detail

// Bullet's pools of contact manifolds and collision algorithms, made whole up front.
// Its defaults (4,096 of each, 4.4 MB written through at once, so resident from the
// start) are for worlds far busier than a level: the autopilots of levels 1, 5, 8 and 10
// never hold more than 38 manifolds at once. Past a pool Bullet takes blocks from the
// heap, so a larger crowd still works, merely allocating.
inline btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration config{CollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<detail::PhysicsRecord>> records;
    std::vector<detail::PhysicsRecord*> bodies;  // the Body records, in the order of `records`
    std::unordered_map<uint32_t, detail::PhysicsRecord*> byId;
    uint32_t nextId = 1;
    // Some record has needsBuild set (see MarkForBuild), so BuildPending has work.
    bool buildsPending = false;

    // Static colliders and triggers are looked at only when something says they may have
    // changed: their transform or a parent's was written (the world lists it, see
    // Transform::Watch) or a setter of their collider ran. Those wait here, by id, for the
    // next SyncIn; a resting one costs nothing per step. Bodies are few and each step
    // moves most of them, so they are looked at every step.
    std::vector<uint32_t> toCheck;
    // The world whose transforms the records watch, while any do: a physics world
    // simulates the objects of one world.
    World* watchedWorld = nullptr;
    size_t watchingRecords = 0;

    using PairMap = std::unordered_map<uint64_t, detail::PairState>;
    PairMap pairs;
    // Nodes of ended pairs, kept for the next pairs that begin, so that a contact or a
    // trigger entered in a steady frame allocates nothing.
    std::vector<PairMap::node_type> sparePairs;
    std::vector<detail::PendingEvent> pendingExits;  // from records that left the simulation
    // A step's events and their delivery list, kept so that a step does not allocate.
    std::vector<detail::PendingEvent> stepEvents;
    std::vector<detail::PendingEvent> deliveryScratch;
    uint64_t nextPairOrder = 1;
    uint64_t steps = 0;
    double accumulator = 0;

    std::unordered_map<const CollisionMesh*, std::weak_ptr<btCollisionShape>> meshCache;
    // Builds the search trees of static meshes as their colliders are made.
    MeshShapeWorkshop workshop;

    // --- registration (components call these from their hooks) -----------------------
    void AddRigidbody(Rigidbody& body);
    // `rehome` re-registers the body's colliders as static (or on an outer body); not
    // while the body's object is being torn down.
    void RemoveRigidbody(Rigidbody& body, bool rehome = true);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void Adopt(World& world);
    // Delivers now the pending exits that involve a collider about to be destroyed.
    void FlushExitsOf(Collider& collider);

    // --- bodies -------------------------------------------------------------------------
    void ApplyKinematic(detail::PhysicsRecord& record);
    // Puts the body where its transform now stands, at rest.
    void TeleportBody(detail::PhysicsRecord& record);
    void AttachAction(btActionInterface& action, Rigidbody& body);
    void DetachAction(btActionInterface& action);
    bool IsActionAttached(const btActionInterface& action) const;

    // --- the step -------------------------------------------------------------------------
    void SyncIn();
    void SyncBody(detail::PhysicsRecord& record, std::vector<Collider*>& retype);
    void SyncSingle(detail::PhysicsRecord& record, std::vector<Collider*>& retype);
    void SyncOut();
    void CollectPairs(std::vector<detail::PendingEvent>& events);
    void Deliver(World& world, std::vector<detail::PendingEvent>& events);
    void BuildPending();

    // --- helpers ----------------------------------------------------------------------------
    // Every "rebuild this record before the next step" goes through here.
    void MarkForBuild(detail::PhysicsRecord& record) {
        record.needsBuild = true;
        buildsPending = true;
    }
    // A static collider or trigger to look at in the next SyncIn.
    void ListForCheck(detail::PhysicsRecord& record) {
        if (record.listed) return;
        record.listed = true;
        toCheck.push_back(record.id);
    }
    void Watch(detail::PhysicsRecord& record);
    void Unwatch(detail::PhysicsRecord& record);
    void ForgetPair(PairMap::iterator& it);  // erases and keeps the node; advances `it`
    detail::PhysicsRecord& NewRecord(detail::PhysicsRecord::Kind kind);
    void DestroyRecord(detail::PhysicsRecord& record);
    void AddToWorld(detail::PhysicsRecord& record);
    void RemoveFromWorld(detail::PhysicsRecord& record);
    void BuildBody(detail::PhysicsRecord& record);
    void BuildSingle(detail::PhysicsRecord& record);
    std::shared_ptr<btCollisionShape> MakeShape(const ColliderShape& shape, const Vec3& scale, bool dynamic,
                                                std::vector<std::shared_ptr<btCollisionShape>>& keepAlive);
    std::shared_ptr<btCollisionShape> MeshShape(const std::shared_ptr<const CollisionMesh>& mesh);
    // The search trees of the static triangle meshes that the pending builds need and no
    // shape holds yet: those the workshop made while the scene was built, and the rest
    // built here side by side on helper threads (a level's first step would otherwise
    // build the map's terrain and road meshes one after another, some 30 ms). The shapes
    // go into the mesh cache, which holds them weakly: the caller keeps the returned
    // references until the builds have taken theirs.
    std::vector<std::shared_ptr<btCollisionShape>> PrebuildMeshShapes();
    Rigidbody* OwnerBodyOf(Collider& collider) const;
    void ForgetPairsOf(detail::PhysicsRecord& record);
};

}  // namespace platform
