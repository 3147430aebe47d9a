/*
 * Builds what the registry only marked. BuildPending is the usual way in: it re-registers
 * colliders whose trigger flag no longer fits their record, prepares triangle meshes on several
 * threads, then builds bodies and after them the single colliders, both through MakeShape. Bullet
 * holds bare pointers to shapes, so a record owns its root shape and, in keepAlive, the parts
 * under it; the mesh cache has weak references and keeps nothing alive. The builders also note the
 * pose, scale and settings they used, which SyncBody and SyncSingle compare to decide on the next
 * rebuild.
 */
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// Building Bullet shapes and collision objects from colliders and bodies.

namespace platform {

using detail::BodyTransform;
using detail::Degenerate;
using detail::MakeTransform;
using detail::PhysicsRecord;
using detail::Pose;
using detail::Relative;

// --- Impl: building shapes and bodies -----------------------------------------------------

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::MeshShape(const std::shared_ptr<const CollisionMesh>& mesh) {
    if (auto it = meshCache.find(mesh.get()); it != meshCache.end())
        if (auto shape = it->second.lock()) return shape;
    // Entries whose shape has died are dropped on a miss, so the cache does not keep growing with
    // meshes no longer in use.
    std::erase_if(meshCache, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<btCollisionShape> shape = workshop.Collect({mesh.get()}).front();
    if (!shape) shape = MeshShapeWorkshop::Build(mesh);
    meshCache[mesh.get()] = shape;
    return shape;
}

void PhysicsWorld::PrepareMeshShape(std::shared_ptr<const CollisionMesh> mesh) {
    if (!mesh || mesh->TriangleCount() == 0) return;
    if (auto it = impl_->meshCache.find(mesh.get()); it != impl_->meshCache.end() && !it->second.expired()) return;
    impl_->workshop.Order(std::move(mesh));
}
std::vector<std::shared_ptr<btCollisionShape>> PhysicsWorld::Impl::PrebuildMeshShapes() {
    std::vector<std::shared_ptr<const CollisionMesh>> meshes;
    for (const auto& r : records) {
        // Bodies are left out: a dynamic one gets a convex hull instead, and a kinematic one
        // fetches its triangle mesh through MeshShape while it is built.
        if (!r->needsBuild || r->kind == PhysicsRecord::Kind::Body) continue;
        const ColliderShape shape = r->collider()->Shape();
        if (shape.kind != ColliderShape::Kind::TriangleMesh || !shape.mesh || shape.mesh->TriangleCount() == 0) continue;
        if (auto it = meshCache.find(shape.mesh.get()); it != meshCache.end() && !it->second.expired()) continue;
        meshes.push_back(shape.mesh);
    }
    // The largest first, so no helper is left with a big one at the end.
    std::sort(meshes.begin(), meshes.end(), [](const auto& a, const auto& b) {
        // Equal counts fall back to the address, which puts copies of the same mesh side by side,
        // as unique needs to remove them.
        return a->TriangleCount() != b->TriangleCount() ? a->TriangleCount() > b->TriangleCount() : a.get() < b.get();
    });
    meshes.erase(std::unique(meshes.begin(), meshes.end()), meshes.end());
    if (meshes.empty()) return {};
    // What the workshop finished while the scene was built; the rest is built here.
    std::vector<const CollisionMesh*> keys;
    for (const auto& m : meshes) keys.push_back(m.get());
    std::vector<std::shared_ptr<btCollisionShape>> built = workshop.Collect(keys);
    std::vector<size_t> missing;
    for (size_t i = 0; i < meshes.size(); ++i)
        if (!built[i]) missing.push_back(i);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The shared counter hands out each index once, so no two threads write the same element
        // of built and no lock is needed.
        for (size_t k = next++; k < missing.size(); k = next++) built[missing[k]] = MeshShapeWorkshop::Build(meshes[missing[k]]);
    };
    {
        constexpr unsigned kMostHelpers = 3;  // besides this thread
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // Five missing meshes on eight cores give min(4, 3, 7) = 3 helpers; two give 1. With none
        // missing the inner max makes the first term 0 instead of wrapping round, and an unknown
        // core count (reported as 0) counts as one core, so no helper starts.
        const size_t helpers = std::min<size_t>({std::max<size_t>(missing.size(), 1) - 1, kMostHelpers, cores - 1});
        // A jthread joins when destroyed, so leaving this block waits for the helpers before built
        // is read.
        std::vector<std::jthread> threads;
        for (size_t k = 0; k < helpers; ++k) threads.emplace_back(work);
        work();
    }
    for (size_t i = 0; i < meshes.size(); ++i) meshCache[meshes[i].get()] = built[i];
    return built;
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
            // Height covers the caps, while Bullet wants the length between their centres: height
            // 2 and radius 0.5 give 1, and height 0.8 gives 0, which leaves a sphere.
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
            // Bullet's triangle mesh shape is meant for objects that forces do not move, so a
            // dynamic body gets the convex hull of the same vertices, with any hollows filled in.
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
    // Noted even when there is no shape, so SyncSingle can tell when the scale or the collider
    // changes and ask for another build.
    r.builtShape = desc;
    r.builtCenter = c.center();
    r.builtScale = pose.scale;
    r.lastPose = pose;
    r.hasPose = true;
    // Bullet takes group and mask when an object is added, and AddToWorld skips one already there,
    // so it has to come out before they change.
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
    // The centre is scaled, then turned, then moved: at (10, 0, 0) with scale 2 and a quarter turn
    // about y, a centre of (1, 0, 0) lands at (10, 0, -2).
    const btTransform t = MakeTransform(pose.position + pose.rotation * (c.center() * pose.scale), pose.rotation);
    r.object->setWorldTransform(t);
    // Bullet derives a kinematic object's speed from the gap between its two transforms. Setting
    // both here keeps a rebuild from looking like motion, whereas SyncSingle sets only the world
    // transform for a real move.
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
        r.builtCenters.push_back(c->center());
        r.builtLocal.push_back(rel);
        std::shared_ptr<btCollisionShape> shape = MakeShape(desc, cp.scale, !kinematic, keepAlive);
        if (shape) {
            ++solidChildren;
        } else {
            shape = std::make_shared<btEmptyShape>();  // keeps child indices equal to collider indices
        }
        // Bullet puts a body's origin at its centre of mass, so the parts shift the other way:
        // with that centre at (0, -0.5, 0), a part at (0, 1, 0) becomes (0, 1.5, 0).
        const Vec3 local = rel.position + rel.rotation * (c->center() * cp.scale) - com;
        compound->addChildShape(MakeTransform(local, rel.rotation), shape.get());
        keepAlive.push_back(shape);
    }
    std::shared_ptr<btCollisionShape> root = compound;
    if (solidChildren == 0) root = std::make_shared<btEmptyShape>();

    RemoveFromWorld(r);
    r.object->setCollisionShape(root.get());
    r.shape = root;
    r.keepAlive = std::move(keepAlive);

    // Mass 0 would mean an immovable object to Bullet, so a dynamic body gets a small floor.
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
    // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this form
    // gives a decay of exp(-drag * t): drag 1 becomes damping 0.632 and leaves about 37% after one
    // second. Negative drag counts as none.
    r.object->setDamping(1 - std::exp(-std::max(body.drag, 0.0f)), 1 - std::exp(-std::max(body.angularDrag, 0.0f)));
    const uint32_t k = body.constraints;
    using namespace RigidbodyConstraints;
    r.object->setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    r.object->setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    if (!r.colliders.empty()) {
        // A Bullet object has one friction and one restitution, so the first collider's values
        // stand for the whole body.
        r.object->setFriction(r.colliders.front()->friction);
        r.object->setRestitution(r.colliders.front()->restitution);
    }
    if (body.useGravity) {
        r.object->setFlags(r.object->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        r.object->setFlags(r.object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The flag only keeps the world from handing out its gravity; what the body already holds
        // has to be cleared. In the other case, adding the body to the world below gives a dynamic
        // one its gravity again.
        r.object->setGravity(btVector3(0, 0, 0));
    }

    const btTransform t = BodyTransform(pose, body.centerOfMass);
    // Compared before lastPose is overwritten below. A dynamic body rebuilt in place, say for a
    // new drag, keeps its interpolation transform.
    const bool moved = !r.hasPose || !(pose == r.lastPose);
    r.object->setWorldTransform(t);
    if (moved || kinematic) r.object->setInterpolationWorldTransform(t);
    r.group = kinematic ? detail::kGroupKinematic : detail::kGroupBody;
    r.lastPose = pose;
    r.hasPose = true;
    r.builtScale = pose.scale;
    // SyncBody compares these applied values with the component at each step; a setting it checks
    // but that is not noted here would have the body rebuilt every step.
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
        // A zero pending velocity is not applied, so an ordinary rebuild keeps the motion the
        // Bullet object already has.
        r.object->setLinearVelocity(ToBt(body.pendingVelocity_));
        r.object->setAngularVelocity(ToBt(body.pendingAngularVelocity_));
    }
    // Used once: a kinematic body drops them, and the next rebuild must not apply them again.
    body.pendingVelocity_ = Vec3(0);
    body.pendingAngularVelocity_ = Vec3(0);
}

void PhysicsWorld::Impl::BuildPending() {
    if (!buildsPending) return;
    buildsPending = false;
    // A collider made a trigger after AddComponent (outside a build scope) was registered
    // as solid; sort that out before building anything.
    std::vector<Collider*> retype;
    // Collected first and changed afterwards, because re-registering adds and removes entries of
    // records. The comparison catches both a trigger listed in a solid record and a solid collider
    // in a trigger record.
    for (const auto& r : records) {
        if (!r->needsBuild) continue;
        for (Collider* c : r->colliders)
            if (c->isTrigger() != (r->kind == PhysicsRecord::Kind::Trigger)) retype.push_back(c);
    }
    for (Collider* c : retype) {
        RemoveCollider(*c);
        AddCollider(*c);
    }
    // Held until every build below has taken the shapes it needs from the cache.
    const std::vector<std::shared_ptr<btCollisionShape>> prebuilt = PrebuildMeshShapes();
    // Bodies first: triggers riding on them need their Bullet object for the ignore list.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->needsBuild && records[i]->kind == PhysicsRecord::Kind::Body) BuildBody(*records[i]);
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->needsBuild && records[i]->kind != PhysicsRecord::Kind::Body) BuildSingle(*records[i]);
    workshop.Clear();
}

}  // namespace platform
