#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/math/BitwiseEqual.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

// The physics world's set-up and its step: bringing the scene's moves in, stepping
// Bullet, and writing the bodies' poses back. Registration lives in
// PhysicsRegistry.cpp, shape building in PhysicsShapes.cpp, contact events in
// PhysicsContacts.cpp and ray casts in PhysicsRaycast.cpp.

namespace platform {

using detail::BodyTransform;
using detail::MakeTransform;
using detail::PendingEvent;
using detail::PhysicsRecord;
using detail::Pose;
using detail::Relative;

namespace {

PhysicsWorld* gCurrent = nullptr;

// Bullet's allocator, counted. Installed by the first physics world, whose own Bullet
// members allocate just before, uncounted: blocks from before and after are all plain
// malloc blocks, so either side frees the other's.
std::atomic<uint64_t> gBulletAllocations{0};
void* CountedBulletAlloc(size_t size) {
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* block) { std::free(block); }

std::vector<const PhysicsWorld::Impl*> gLive;

constexpr float kStep = TimeState::kFixedDelta;

// Child parts are compared with a tolerance: their pose relative to a moving body is
// recomputed every step and picks up rounding.
bool NearlySame(const Pose& a, const Pose& b) {
    constexpr float kPos = 1e-4f, kRot = 1e-5f, kScale = 1e-5f;
    return glm::all(glm::lessThanEqual(glm::abs(a.position - b.position), Vec3(kPos))) &&
           std::abs(std::abs(glm::dot(a.rotation, b.rotation)) - 1.0f) <= kRot &&
           glm::all(glm::lessThanEqual(glm::abs(a.scale - b.scale), Vec3(kScale)));
}

// The world scale of an object below a parent comes out of a matrix, so it wobbles in
// its last bits whenever the parent turns. Shapes are rebuilt only for a real change of
// scale, not for that rounding (which would rebuild a traffic car every step).
bool SameScale(const Vec3& a, const Vec3& b) {
    constexpr float kRelative = 1e-5f;
    return glm::all(glm::lessThanEqual(glm::abs(a - b), kRelative * glm::max(glm::abs(b), Vec3(1.0f))));
}

// The newest stamp of a body's transform and of its parts' (a part on a child object
// can move on the body while the body stands still).
uint64_t RecordVersion(const PhysicsRecord& r) {
    const Transform& own = r.rigidbody->transform();
    uint64_t version = own.WorldVersion();
    for (const Collider* c : r.colliders)
        if (&c->transform() != &own) version = std::max(version, c->transform().WorldVersion());
    return version;
}

}  // namespace

namespace detail {

bool IsLive(const PhysicsWorld::Impl* impl) { return std::find(gLive.begin(), gLive.end(), impl) != gLive.end(); }

Pose WorldPose(const Transform& transform) {
    if (!transform.ParentId()) return {transform.localPosition(), transform.localRotation(), transform.localScale()};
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

}  // namespace detail

// --- Impl: set-up -----------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
    static const bool counted = (btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree), true);
    (void)counted;
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Left to itself Bullet works out every object's bounds every step. A static
    // collider never moves (one that does is rebuilt kinematic, and kinematic objects
    // never sleep), and a body moved from outside is woken, so only awake objects need it.
    dynamics.setForceUpdateAllAabbs(false);
    // Room for the pairs and events of a busy scene, made now, so that a steady frame
    // allocates nothing even when more things touch at once than ever before.
    constexpr uint64_t kReservedPairs = 128;
    pairs.reserve(kReservedPairs);
    for (uint64_t key = 0; key < kReservedPairs; ++key) pairs.emplace(key, detail::PairState{});
    sparePairs.reserve(kReservedPairs);
    while (!pairs.empty()) sparePairs.push_back(pairs.extract(pairs.begin()));
    for (auto* events : {&pendingExits, &stepEvents, &deliveryScratch}) events->reserve(kReservedPairs);
    gLive.push_back(this);
}

PhysicsWorld::Impl::~Impl() {
    std::erase(gLive, this);
    for (auto& r : records) {
        Unwatch(*r);
        for (btActionInterface* action : r->actions) dynamics.removeAction(action);
        r->actions.clear();
        RemoveFromWorld(*r);
        if (r->rigidbody) r->rigidbody->record_ = nullptr;
        for (Collider* c : r->colliders) c->record_ = nullptr;
    }
    records.clear();
}

// --- Impl: bodies ---------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplyKinematic(PhysicsRecord& r) {
    if (!r.object) return;
    r.object->setLinearVelocity(btVector3(0, 0, 0));
    r.object->setAngularVelocity(btVector3(0, 0, 0));
    r.object->clearForces();
    MarkForBuild(r);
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

// --- Impl: the step ---------------------------------------------------------------------------------

void PhysicsWorld::Impl::SyncIn() {
    std::vector<Collider*> retype;
    for (size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i], retype);
    // Static colliders and triggers: only those below a transform written since the last
    // step, or whose collider was edited. (They were placed once, when they were built.)
    if (watchedWorld) {
        watchedWorld->TakeMoved([this](Transform& moved) {
            for (const auto& component : moved.gameObject().Components()) {
                auto* c = dynamic_cast<Collider*>(component.get());
                if (c && c->record_ && c->record_->impl == this && c->record_->kind != PhysicsRecord::Kind::Body)
                    ListForCheck(*c->record_);
            }
        });
    }
    for (uint32_t id : toCheck) {
        const auto it = byId.find(id);
        if (it == byId.end()) continue;  // gone since it was listed
        it->second->listed = false;
        SyncSingle(*it->second, retype);
    }
    toCheck.clear();
    for (Collider* c : retype) {
        RemoveCollider(*c);
        AddCollider(*c);
    }
    BuildPending();
}

void PhysicsWorld::Impl::SyncBody(PhysicsRecord& r, std::vector<Collider*>& retype) {
    Rigidbody& body = *r.rigidbody;
    if (body.mass != r.appliedMass || body.drag != r.appliedDrag || body.angularDrag != r.appliedAngularDrag ||
        body.useGravity != r.appliedGravity || body.isKinematic() != r.appliedKinematic ||
        body.centerOfMass != r.appliedCom || body.constraints != r.appliedConstraints)
        MarkForBuild(r);
    // Poses are worked out only for a body that something other than the last step
    // moved (SyncOut stamps what it wrote): a sleeping or simply falling body costs
    // a comparison a transform.
    const uint64_t version = RecordVersion(r);
    const bool moved = version != r.poseVersion;
    const Pose pose = moved ? detail::WorldPose(body.transform()) : r.lastPose;
    for (size_t k = 0; k < r.colliders.size() && !r.needsBuild; ++k) {
        Collider& c = *r.colliders[k];
        if (c.isTrigger()) {
            retype.push_back(&c);
            continue;
        }
        if (k >= r.builtShapes.size() || !c.HasShape(r.builtShapes[k]) || c.center() != r.builtCenters[k]) {
            MarkForBuild(r);
        } else if (moved && &c.gameObject() != &body.gameObject() &&
                   !NearlySame(Relative(pose, detail::WorldPose(c.transform())), r.builtLocal[k])) {
            MarkForBuild(r);  // a child part moved on the body (a lifter deck)
        }
    }
    if (r.needsBuild || !r.hasPose) return;
    r.poseVersion = version;
    if (pose == r.lastPose) return;
    if (!SameScale(pose.scale, r.builtScale)) {
        MarkForBuild(r);
        return;
    }
    // Moved from outside the simulation (a respawn, a scripted move).
    const btTransform t = BodyTransform(pose, body.centerOfMass);
    r.object->setWorldTransform(t);
    if (!body.isKinematic()) {
        r.object->setInterpolationWorldTransform(t);
        r.object->activate(true);
    }
    r.lastPose = pose;
}

void PhysicsWorld::Impl::SyncSingle(PhysicsRecord& r, std::vector<Collider*>& retype) {
    Collider& c = *r.collider();
    if (c.isTrigger() != (r.kind == PhysicsRecord::Kind::Trigger)) {
        retype.push_back(&c);
        return;
    }
    if (r.needsBuild) return;
    const uint64_t version = c.transform().WorldVersion();
    const bool sameShape = BitwiseEqual(c.center(), r.builtCenter) && c.HasShape(r.builtShape);
    if (version == r.poseVersion && sameShape) return;
    r.poseVersion = version;
    const Pose pose = detail::WorldPose(c.transform());
    if (!sameShape || !SameScale(pose.scale, r.builtScale)) {
        MarkForBuild(r);
        return;
    }
    if (pose == r.lastPose) return;
    if (!r.moving && !r.attachedBody) {
        // First move of a static collider: from now on it is kinematic, so what rests on
        // it is carried along.
        r.moving = true;
        MarkForBuild(r);
        return;
    }
    if (r.object) r.object->setWorldTransform(MakeTransform(pose.position + pose.rotation * (c.center() * pose.scale), pose.rotation));
    r.lastPose = pose;
}

void PhysicsWorld::Impl::SyncOut() {
    for (PhysicsRecord* record : bodies) {
        PhysicsRecord& r = *record;
        if (!r.inWorld) continue;
        Rigidbody& body = *r.rigidbody;
        if (body.isKinematic() || !r.object->isActive()) continue;
        const btTransform& t = r.object->getWorldTransform();
        const Quat rotation = glm::normalize(FromBt(t.getRotation()));
        const Vec3 position = FromBt(t.getOrigin()) - rotation * (body.centerOfMass * r.lastPose.scale);
        Transform& transform = body.transform();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        r.lastPose = detail::WorldPose(transform);
        // What the step itself wrote is no move for the next SyncIn.
        r.poseVersion = RecordVersion(r);
    }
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
    while (impl.accumulator + 1e-7 >= kStep && taken < kMaxStepsPerFrame) {
        impl.accumulator -= kStep;
        TimeState& time = world.time();
        const bool wasFixed = time.inFixedStep;
        time.inFixedStep = true;
        world.RunFixedUpdate();
        FixedStep(world);
        time.inFixedStep = wasFixed;
        ++taken;
    }
    if (impl.accumulator >= kStep) impl.accumulator = 0;  // too far behind: drop the backlog
    if (impl.accumulator < 0) impl.accumulator = 0;
    return taken;
}

void PhysicsWorld::FixedStep(World& world) {
    Impl& impl = *impl_;
    TimeState& time = world.time();
    const bool wasFixed = time.inFixedStep;
    time.inFixedStep = true;
    impl.SyncIn();
    for (PhysicsRecord* r : impl.bodies) {
        if (!r->object) continue;
        r->preLinear = FromBt(r->object->getLinearVelocity());
        r->preAngular = FromBt(r->object->getAngularVelocity());
    }
    impl.dynamics.stepSimulation(kStep, 0, kStep);
    ++impl.steps;
    impl.SyncOut();
    std::vector<PendingEvent>& events = impl.stepEvents;
    events.clear();
    impl.CollectPairs(events);
    impl.Deliver(world, events);
    time.inFixedStep = wasFixed;
}

void PhysicsWorld::StepBulletOnly() { impl_->dynamics.stepSimulation(kStep, 0, kStep); }

void PhysicsWorld::SyncTransforms() {
    impl_->SyncIn();
    // A ray finds its candidates by their bounds, which a step would refresh only now.
    impl_->dynamics.updateAabbs();
}

void PhysicsWorld::SetGravity(const Vec3& g) { impl_->dynamics.setGravity(ToBt(g)); }
Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->dynamics.getGravity()); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
uint64_t PhysicsWorld::BulletAllocationCount() { return gBulletAllocations.load(std::memory_order_relaxed); }

}  // namespace platform
