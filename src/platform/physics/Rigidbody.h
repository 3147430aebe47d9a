#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

namespace detail {
struct PhysicsRecord;
}

enum class ForceMode {
    Force,           // newtons, over the next physics step
    Acceleration,    // m/s², over the next step, whatever the mass
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// Bits of Rigidbody::constraints: world axes along or about which the body may not move.
namespace RigidbodyConstraints {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t FreezePositionX = 1u << 0;
inline constexpr uint32_t FreezePositionY = 1u << 1;
inline constexpr uint32_t FreezePositionZ = 1u << 2;
inline constexpr uint32_t FreezeRotationX = 1u << 3;
inline constexpr uint32_t FreezeRotationY = 1u << 4;
inline constexpr uint32_t FreezeRotationZ = 1u << 5;
inline constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// A simulated body. Its shape is the compound of the colliders on its object and on its
// children (down to any nested Rigidbody). The physics step writes the body's pose to
// the object's transform; moving the transform from outside moves the body (a dynamic
// body keeps its velocity, a kinematic one gets the velocity of the move, so it pushes).
//
// Kinematic bodies ignore gravity, forces and velocities: they go where their transform
// (or MovePosition/MoveRotation) puts them. The fields below are read again at every
// physics step.
class Rigidbody : public Component {
public:
    float mass = 1.0f;         // kg
    float drag = 0.0f;         // 1/s: the speed falls by e^(-drag·t) with no other force
    float angularDrag = 0.05f; // 1/s, the same for turning
    bool useGravity = true;
    Vec3 centerOfMass{0, 0, 0};  // local, from the object's origin
    uint32_t constraints = RigidbodyConstraints::None;

    Rigidbody() = default;
    explicit Rigidbody(float mass, bool kinematic = false) : mass(mass), kinematic_(kinematic) {}
    ~Rigidbody() override;

    bool isKinematic() const { return kinematic_; }
    // Switching either way leaves the body at rest: a frozen vehicle does not resume with
    // the speed it had.
    void SetKinematic(bool kinematic);

    Vec3 velocity() const;  // m/s, world
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;  // rad/s, world
    void SetAngularVelocity(const Vec3& radiansPerSecond);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    Vec3 worldCenterOfMass() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Where a kinematic body should be after the next step (it sweeps there, pushing
    // dynamic bodies); a dynamic body is simply moved there.
    void MovePosition(const Vec3& worldPosition);
    void MoveRotation(const Quat& worldRotation);
    // Puts the body exactly there, at rest, with no sweep: nothing is pushed on the way.
    void Teleport(const Vec3& worldPosition, const Quat& worldRotation);

    bool IsSleeping() const;
    void WakeUp();
    // True while the physics world simulates this body.
    bool IsSimulated() const { return record_ != nullptr; }
    // The engine's handle on the simulated body (opaque outside the physics module).
    detail::PhysicsRecord* physicsRecord() const { return record_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::PhysicsRecord;
    friend class PhysicsWorld;

    bool kinematic_ = false;
    // What the scene asked for before the body existed, applied when it is built.
    Vec3 pendingVelocity_{0, 0, 0};
    Vec3 pendingAngularVelocity_{0, 0, 0};
    detail::PhysicsRecord* record_ = nullptr;  // owned by the physics world
};

}  // namespace platform
