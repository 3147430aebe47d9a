#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class World;
struct CollisionMesh;

// The rigid-body simulation of the running game: every Rigidbody and Collider of the
// current World registers here while it is active and enabled. The engine owns one;
// components reach it through Current().
//
// Time: fixed steps of TimeState::kFixedDelta (1/60 s) of game time. Each fixed step (FixedStep) moves changed transforms into
// the simulation, integrates, writes body poses back to their transforms and then
// delivers the step's trigger and collision callbacks. Callbacks run after the
// simulation has finished its step, so a callback may freely toggle kinematic flags,
// teleport bodies or deactivate objects; those changes take effect at the next step.
class PhysicsWorld {
public:
    static constexpr int kMaxStepsPerFrame = 5;

    // Becomes current, and adopts the colliders and bodies already active in the current
    // World (if any), so the order of creating the two does not matter.
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Current();
    static PhysicsWorld* CurrentOrNull();
    void MakeCurrent();

    // Accumulates `frameDelta` (seconds of game time) and runs as many fixed steps as fit,
    // at most kMaxStepsPerFrame (a longer backlog is dropped rather than caught up). Each
    // step is World::RunFixedUpdate followed by FixedStep. Returns the steps taken.
    int Step(World& world, float frameDelta);
    // One fixed step, with its callbacks. The engine calls RunFixedUpdate first.
    void FixedStep(World& world);
    // Bullet's own step of this world and nothing around it: no transforms read or
    // written, no callbacks. Benchmarks set it against FixedStep to see what the
    // engine adds; the game never calls it.
    void StepBulletOnly();
    // Moves every transform changed since the last step into the simulation now, as the
    // next step would, so that a ray cast before that step sees objects where they were
    // just put (a level staged on its first frame, before any step has run). Velocities
    // are left as they are.
    void SyncTransforms();
    // Starts building the search tree of a triangle mesh that static ground collides
    // with, on a helper thread, so that the step that first collides with it finds it
    // made. Mesh colliders ask for theirs as they are made, while the rest of their scene
    // is still being built; a tree no step takes is dropped after the next one.
    void PrepareMeshShape(std::shared_ptr<const CollisionMesh> mesh);

    // The nearest hit along the ray within maxDistance, on objects whose layer is in
    // layerMask. Triggers are skipped unless hitTriggers is set. The ray sees bodies where
    // the last step left them and colliders added since; transforms moved since the last
    // step count from the next one, or from SyncTransforms.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers, bool hitTriggers = false);

    void SetGravity(const Vec3& gravity);
    Vec3 gravity() const;
    // Fixed steps taken since creation.
    uint64_t stepCount() const;
    // Blocks Bullet has taken from the heap since the first physics world was made. Bullet
    // allocates through its own allocator, which a count of operator new never sees; the
    // allocation test and the benchmarks read this beside that count.
    static uint64_t BulletAllocationCount();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
