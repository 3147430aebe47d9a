/*
 * Drives a rigid body as a Bullet raycast vehicle. EnsureSimulation builds that vehicle against
 * the live chassis and rebuilds it when the body or the wheel layout changes, so every FixedUpdate
 * calls it before touching sim_. Each physics step then copies the live tuning into the wheels,
 * gathers input, turns it into engine, brake and steering values in ApplyDrive, and adds the
 * anti-roll forces. The steering angle left by that step is shared with LateUpdate, which poses
 * the visual wheels from it and from Bullet's suspension lengths. The frame update only refreshes
 * the speed, the on-screen controls and the engine pitch, and applies no forces.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/vehicle/OnScreenPedal.h"
#include "platform/vehicle/SteeringWheel.h"

namespace platform {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
// Below this speed (km/h) the brake pedal reverses and the gas pedal drives off.
constexpr float kStandstillKmh = 1.5f;
// Time for a key to go from 0 to full; steering from full left to full right covers twice the
// range and takes 0.4 s.
constexpr float kKeyRampSeconds = 0.2f;
// Values past the dead zone are not rescaled, so the stick's output starts at 0.15 rather than at
// 0.
constexpr float kStickDeadZone = 0.15f;
// 1/s: how quickly a held vehicle's last creep is taken out.
constexpr float kHoldRate = 8.0f;

// Wheel rays stand on solid things only, never on triggers or on the vehicle itself.
struct WheelRayCallback : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self(self) {
        // All group bits are set so that no object's own mask turns the ray away; the mask on the
        // next line alone narrows what can be hit.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = detail::kSolidGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The ray starts at a hardpoint on the vehicle, so without the self test a wheel could
        // stand on its own chassis. Objects without contact response are skipped because they
        // could not carry the car.
        return object != self && object->hasContactResponse();
    }
    const btCollisionObject* self;
};

// Keeps plain references to the world and the chassis, so it must not outlive either; Sim holds it
// and is rebuilt when the chassis changes.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        WheelRayCallback callback(from, to, &self_);
        detail::RayTest(world_, from, to, callback);
        // Null tells Bullet that the wheel is in the air, and `result` is left as it was.
        if (!callback.hasHit()) return nullptr;
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        // Bullet needs a non-null pointer as the sign of a hit; the cast is there only because the
        // interface returns a mutable void*.
        return const_cast<btCollisionObject*>(callback.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& self_;
};

// Engine force as a share of the maximum: flat to a third of top speed, then falling
// linearly to nothing at top speed.
float TorqueCurve(float speedKmh, float topKmh) {
    // Keeps the division below from running on a zero top speed; such a vehicle gets no drive.
    if (topKmh <= 0) return 0;
    const float x = std::abs(speedKmh) / topKmh;
    if (x <= 1.0f / 3.0f) return 1;
    // The factor 1.5 makes the slope meet the flat part: at a third of top speed (1 - 1/3) * 1.5 =
    // 1. At half of top speed 0.75 is left, and past top speed the clamp keeps the force from
    // turning negative.
    return std::max(0.0f, (1 - x) * 1.5f);
}

float Ramp(float value, float target, float dt) { return MoveTowards(value, target, dt / kKeyRampSeconds); }

float DeadZone(float v) { return std::abs(v) < kStickDeadZone ? 0 : v; }

}  // namespace

// Bullet's vehicle keeps a raw pointer to the raycaster, so `raycaster` is declared before
// `vehicle`: members are destroyed in reverse order and the vehicle goes first. The built* fields
// are the values this vehicle was made with, which EnsureSimulation compares with the current
// tuning.
struct VehicleController::Sim {
    PhysicsWorld::Impl* impl = nullptr;
    btRigidBody* chassis = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<WheelSetup> builtWheels;
    Vec3 builtCom{0, 0, 0};
    float builtRest = 0;
    std::vector<std::pair<int, int>> axles;  // left/right wheel pairs for the anti-roll bar
    // Counts of driven and braking wheels, by which ApplyDrive splits the total force.
    int driven = 0;
    int braking = 0;
};

// Defined here, like the destructor, because Sim is an incomplete type in the header and
// unique_ptr needs the full type to delete it.
VehicleController::VehicleController() = default;

VehicleController::~VehicleController() { ReleaseSimulation(); }

Rigidbody* VehicleController::body() const { return gameObject().GetComponent<Rigidbody>(); }

void VehicleController::Awake() {
    if (Rigidbody* rb = body()) {
        rb->mass = tuning.mass;
        rb->centerOfMass = tuning.centerOfMass;
    }
}

// Builds nothing if the body is not simulated yet; FixedUpdate tries again on each step.
void VehicleController::OnEnable() { EnsureSimulation(); }

void VehicleController::OnDisable() {
    ReleaseSimulation();
    // Only a vehicle that was showing a hold clears the controls, so disabling an idle one does
    // not wipe what another vehicle shows on them.
    if (showsHeld_) {
        for (const Ref<OnScreenPedal>* control : {&gas, &brake, &left, &right})
            if (OnScreenPedal* c = control->Get()) c->ShowHeld(false);
        if (SteeringWheel* w = wheel.Get()) w->ShowHeld(0);
    }
    showsHeld_ = false;
}

void VehicleController::ReleaseSimulation() {
    if (!sim_) return;
    // Detaching has to come before the reset, or the physics world would keep stepping a destroyed
    // vehicle.
    if (detail::IsLive(sim_->impl)) sim_->impl->DetachAction(*sim_->vehicle);
    sim_.reset();
}

void VehicleController::EnsureSimulation() {
    Rigidbody* rb = body();
    if (!rb || !rb->IsSimulated()) {
        ReleaseSimulation();
        return;
    }
    // Written on each call, not just on a rebuild, so that changed tuning reaches the body.
    rb->mass = tuning.mass;
    rb->centerOfMass = tuning.centerOfMass;
    detail::PhysicsRecord* record = detail::RecordOf(*rb);
    btRigidBody* chassis = record->object.get();
    const bool sameWheels = sim_ && sim_->builtWheels.size() == tuning.wheels.size() &&
                            std::equal(tuning.wheels.begin(), tuning.wheels.end(), sim_->builtWheels.begin(),
                                       [](const WheelSetup& a, const WheelSetup& b) {
                                           // steerScale is not compared because ApplyDrive and
                                           // LateUpdate read it from the tuning each time. The
                                           // fields compared here are built into the Bullet wheels
                                           // or into the driven and braking counts.
                                           return a.position == b.position && a.radius == b.radius &&
                                                  a.steers == b.steers && a.drives == b.drives && a.brakes == b.brakes;
                                       });
    // Nothing relevant changed and the world still steps this vehicle, so the step keeps its wheel
    // state. A rebuild would start the suspension and the wheel spin afresh.
    if (sim_ && sim_->chassis == chassis && sim_->impl == record->impl && sameWheels &&
        sim_->builtCom == tuning.centerOfMass && sim_->builtRest == tuning.suspensionRestLength &&
        record->impl->IsActionAttached(*sim_->vehicle))
        return;
    // The old vehicle goes first, so two of them never push the same chassis.
    ReleaseSimulation();

    auto sim = std::make_unique<Sim>();
    sim->impl = record->impl;
    sim->chassis = chassis;
    sim->raycaster = std::make_unique<WheelRaycaster>(record->impl->dynamics, *chassis);
    btRaycastVehicle::btVehicleTuning vt;
    vt.m_suspensionStiffness = tuning.suspensionStiffness;
    vt.m_suspensionCompression = tuning.dampingCompression;
    vt.m_suspensionDamping = tuning.dampingRelaxation;
    // Bullet wants the travel in centimetres: 0.2 m becomes 20.
    vt.m_maxSuspensionTravelCm = tuning.suspensionTravel * 100.0f;
    vt.m_frictionSlip = tuning.frictionSlip;
    // Newtons per wheel: well above the static load, so springs never bottom out on a bump.
    vt.m_maxSuspensionForce = tuning.mass * 9.81f * 6.0f;
    sim->vehicle = std::make_unique<btRaycastVehicle>(vt, chassis, sim->raycaster.get());
    // Axis indices for right, up and forward: x, y and z.
    sim->vehicle->setCoordinateSystem(0, 1, 2);
    for (const WheelSetup& w : tuning.wheels) {
        // Bullet's wheel frame is the chassis frame, whose origin is the centre of mass.
        const Vec3 hardpoint = w.position + Vec3(0, tuning.suspensionRestLength, 0) - tuning.centerOfMass;
        // The hardpoint lies one rest length above the wheel's position, so a spring at rest
        // length puts the wheel's centre exactly there. With a position at y = 0.3 and a rest
        // length of 0.4 the ray starts at 0.7, before the shift to the centre of mass.
        btWheelInfo& info = sim->vehicle->addWheel(ToBt(hardpoint), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                   tuning.suspensionRestLength, w.radius, vt, w.steers);
        info.m_rollInfluence = tuning.rollInfluence;
        sim->driven += w.drives;
        sim->braking += w.brakes;
    }
    for (size_t i = 0; i < tuning.wheels.size(); ++i)
        for (size_t j = i + 1; j < tuning.wheels.size(); ++j) {
            const Vec3 a = tuning.wheels[i].position, b = tuning.wheels[j].position;
            // Two wheels form an axle when they share z and mirror each other in x, each within 5
            // cm; the one with the smaller x is stored as the left. Wheels at x = -0.8 and 0.8
            // pair up, while -0.8 and 0.9 sum to 0.1 and get no anti-roll.
            if (std::abs(a.z - b.z) < 0.05f && std::abs(a.x + b.x) < 0.05f && a.x < b.x)
                sim->axles.emplace_back(static_cast<int>(i), static_cast<int>(j));
            else if (std::abs(a.z - b.z) < 0.05f && std::abs(a.x + b.x) < 0.05f && b.x < a.x)
                sim->axles.emplace_back(static_cast<int>(j), static_cast<int>(i));
        }
    sim->builtWheels = tuning.wheels;
    sim->builtCom = tuning.centerOfMass;
    sim->builtRest = tuning.suspensionRestLength;
    record->impl->AttachAction(*sim->vehicle, *rb);
    // Moving the pointer does not move the vehicle itself, so the reference just attached to the
    // world stays valid.
    sim_ = std::move(sim);
}

float VehicleController::MaxSteerAt(float speedKmh) const {
    // A fade speed of zero or less means the high-speed lock applies at all speeds. With locks of
    // 30 and 10 degrees and a fade of 100 km/h, 50 km/h gives 20 degrees.
    const float t = tuning.steerFadeKmh > 0 ? Clamp01(std::abs(speedKmh) / tuning.steerFadeKmh) : 1.0f;
    return Lerp(tuning.maxSteerDegrees, tuning.highSpeedSteerDegrees, t);
}

float VehicleController::ForwardSpeedKmh() const {
    const Rigidbody* rb = body();
    if (!rb) return 0;
    // Sideways sliding does not count: a car drifting at right angles to its nose reads 0 here,
    // while `speed` still shows the slide.
    return glm::dot(rb->velocity(), transform().forward()) * kMsToKmh;
}

int VehicleController::WheelsOnGround() const {
    int n = 0;
    for (int i = 0; i < static_cast<int>(tuning.wheels.size()); ++i) n += WheelOnGround(i);
    return n;
}

bool VehicleController::WheelOnGround(int index) const {
    // The bound is the built vehicle's wheel count, not tuning.wheels, which may have been edited
    // since the last build.
    if (!sim_ || index < 0 || index >= sim_->vehicle->getNumWheels()) return false;
    return sim_->vehicle->getWheelInfo(index).m_raycastInfo.m_isInContact;
}

float VehicleController::WheelSpinDegrees(int index) const {
    if (!sim_ || index < 0 || index >= sim_->vehicle->getNumWheels()) return 0;
    // Bullet keeps the angle in radians and does not wrap it, so the result can go well past 360.
    return sim_->vehicle->getWheelInfo(index).m_rotation / kDegToRad;
}

VehicleInput VehicleController::GatherInput() {
    // Returned as it is, without clamping or ramping; the keyboard ramps stand still meanwhile.
    if (external_) return *external_;
    const float dt = TimeState::kFixedDelta;
    VehicleInput in;
    auto pedal = [](const Ref<OnScreenPedal>& ref) {
        const OnScreenPedal* p = ref.Get();
        // An unset or disabled pedal counts as released.
        return p && p->isActiveAndEnabled() ? p->input : 0.0f;
    };
    in.throttle = pedal(gas);
    in.brake = pedal(brake);
    // Steering sources are added, so opposite ones cancel, while throttle and brake take the
    // strongest source. The clamp at the end keeps a sum in range: a full right pedal plus half a
    // stick is 1.5 and becomes 1.
    in.steer = pedal(right) - pedal(left);
    if (const SteeringWheel* w = wheel.Get(); w && w->isActiveAndEnabled()) in.steer += w->steer();

    if (useKeyboard) {
        const bool up = Input::GetKey(Key::UpArrow) || Input::GetKey(Key::W);
        const bool down = Input::GetKey(Key::DownArrow) || Input::GetKey(Key::S);
        if (Input::GetKey(Key::Space)) in.handbrake = 1;
        const float steerKeys = (Input::GetKey(Key::RightArrow) || Input::GetKey(Key::D) ? 1.0f : 0.0f) -
                                (Input::GetKey(Key::LeftArrow) || Input::GetKey(Key::A) ? 1.0f : 0.0f);
        // The ramps advance by the fixed step, so this function must run once per physics step; a
        // second call would double their rate.
        keyboardThrottle_ = Ramp(keyboardThrottle_, up ? 1.0f : 0.0f, dt);
        keyboardBrake_ = Ramp(keyboardBrake_, down ? 1.0f : 0.0f, dt);
        keyboardSteer_ = Ramp(keyboardSteer_, steerKeys, dt);
        in.throttle = std::max(in.throttle, keyboardThrottle_);
        in.brake = std::max(in.brake, keyboardBrake_);
        in.steer += keyboardSteer_;
    }
    if (useGamepad && Input::gamepadConnected()) {
        in.throttle = std::max(in.throttle, Input::GetGamepadAxis(GamepadAxis::RightTrigger));
        in.brake = std::max(in.brake, Input::GetGamepadAxis(GamepadAxis::LeftTrigger));
        in.steer += DeadZone(Input::GetGamepadAxis(GamepadAxis::LeftX));
    }
    in.throttle = Clamp01(in.throttle);
    in.brake = Clamp01(in.brake);
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    return in;
}

void VehicleController::ApplyDrive(const VehicleInput& in, float dt) {
    btRaycastVehicle& v = *sim_->vehicle;
    const float forward = ForwardSpeedKmh();
    float drive = 0;       // -1 (full reverse) .. 1 (full forward)
    float brakeShare = 0;  // 0..1 of the brake force
    // The order sets the priority: lost control or the handbrake beats the brake pedal, which
    // beats the gas. Each branch sets either drive or brakeShare, never both.
    if (!canControl || in.handbrake > 0.01f) {
        brakeShare = canControl ? in.handbrake : 1.0f;
    } else if (in.brake > 0.01f) {
        // The brake pedal slows a car rolling forward at 50 km/h, and once the speed has dropped
        // to 1.5 km/h the same held pedal starts to reverse it.
        if (forward > kStandstillKmh) {
            brakeShare = in.brake;
        } else {
            drive = -in.brake;
        }
    } else if (in.throttle > 0.01f) {
        // The mirror case: gas brakes a vehicle that is rolling backwards until it has almost
        // stopped.
        if (forward < -kStandstillKmh) {
            brakeShare = in.throttle;
        } else {
            drive = in.throttle;
        }
    }

    float force = 0;
    if (drive > 0) force = drive * tuning.engineForce * TorqueCurve(forward, tuning.topSpeedKmh);
    // drive is negative here, so the force comes out negative and pushes backwards.
    if (drive < 0) force = drive * tuning.reverseForce * TorqueCurve(forward, tuning.reverseTopSpeedKmh);

    // The raycast vehicle ignores a wheel's brake while its engine force is non-zero, and
    // takes the brake as the most impulse it may apply in one step.
    const int n = static_cast<int>(tuning.wheels.size());
    // Force times time gives the impulse, shared among the braking wheels. Half a pedal on 8000 N
    // over a 0.02 s step is 80 N·s, or 20 for each of four wheels. The max avoids dividing by zero
    // when no wheel brakes.
    const float brakeImpulse = brakeShare > 0 ? brakeShare * tuning.brakeForce * dt / std::max(sim_->braking, 1) : 0;
    const float rollImpulse = tuning.rollingResistance * dt / std::max(n, 1);
    for (int i = 0; i < n; ++i) {
        const WheelSetup& w = tuning.wheels[i];
        const float engine = (w.drives && brakeShare == 0 && sim_->driven > 0) ? force / sim_->driven : 0;
        v.applyEngineForce(engine, i);
        float wheelBrake = 0;
        if (brakeShare > 0 && w.brakes) {
            wheelBrake = brakeImpulse;
        } else if (drive == 0) {
            // Coasting wheels get the rolling resistance, and so do wheels without brakes while
            // the others are braking.
            wheelBrake = rollImpulse;
        }
        v.setBrake(wheelBrake, i);
    }

    const float target = (canControl ? in.steer : 0.0f) * MaxSteerAt(forward);
    // The angle moves towards its target at a limited rate and carries over between steps. Without
    // control the target is 0, so the wheels straighten.
    steerDegrees_ = MoveTowards(steerDegrees_, target, tuning.steerDegreesPerSecond * dt);
    for (int i = 0; i < n; ++i)
        v.setSteeringValue(tuning.wheels[i].steers ? steerDegrees_ * tuning.wheels[i].steerScale * kDegToRad : 0.0f, i);

    // Air drag against the motion.
    btRigidBody& chassis = *sim_->chassis;
    const btVector3 velocity = chassis.getLinearVelocity();
    // The drag grows with the square of the speed: at 20 m/s and a coefficient of 0.5 it is 200 N.
    chassis.applyCentralForce(-velocity * (velocity.length() * tuning.airDrag));

    // The wheel brakes only cancel the speed there already is, so on a slope a braked
    // vehicle would creep by one step of gravity at a time. Held still, it also gets the
    // pull of the slope taken away.
    const bool holding = brakeShare > 0.5f && std::abs(forward) < kStandstillKmh && drive == 0;
    // At least half the wheels must touch the ground: two of four are enough, one is not. In the
    // air this force would cancel part of gravity.
    if (holding && WheelsOnGround() * 2 >= n) {
        const btVector3 up = chassis.getWorldTransform().getBasis().getColumn(1);
        const btVector3 g = chassis.getGravity();
        // Removing the part along the chassis' up axis leaves the pull in the plane of the wheels,
        // which is nothing on level ground.
        const btVector3 slopePull = g - up * g.dot(up);
        const btVector3 creep = velocity - up * velocity.dot(up);
        // FixedUpdate returns before this for a kinematic body, whose inverse mass of zero could
        // not be divided by.
        const btScalar mass = 1 / chassis.getInvMass();
        // Multiplying by the mass turns accelerations into a force. A creep of 0.1 m/s adds 0.8
        // m/s² against the motion, so it fades out over several steps without a jolt.
        chassis.applyCentralForce(-(slopePull + creep * kHoldRate) * mass);
    }
    applied_ = canControl ? in : VehicleInput{};
}

void VehicleController::ApplyAntiRoll() {
    btRaycastVehicle& v = *sim_->vehicle;
    btRigidBody& chassis = *sim_->chassis;
    const btVector3 up = chassis.getWorldTransform().getBasis().getColumn(1);
    for (const auto& [l, r] : sim_->axles) {
        const btWheelInfo& wl = v.getWheelInfo(l);
        const btWheelInfo& wr = v.getWheelInfo(r);
        // The more extended side is pulled down and the other pushed up, as a bar would.
        const float f = (wl.m_raycastInfo.m_suspensionLength - wr.m_raycastInfo.m_suspensionLength) * tuning.antiRollStiffness;
        const btVector3 com = chassis.getCenterOfMassPosition();
        // Bullet takes the point of attack relative to the centre of mass in world axes. A wheel
        // in the air gets no force, though its length still counts in f.
        if (wl.m_raycastInfo.m_isInContact) chassis.applyForce(up * -f, wl.m_raycastInfo.m_hardPointWS - com);
        if (wr.m_raycastInfo.m_isInContact) chassis.applyForce(up * f, wr.m_raycastInfo.m_hardPointWS - com);
    }
}

void VehicleController::RefreshSpeed() {
    const Rigidbody* rb = body();
    if (!rb) {
        speed = 0;
        return;
    }
    // Along the road only: the springs' bobbing is not speed (a parked car reads 0).
    const Vec3 v = rb->velocity();
    const Vec3 up = transform().up();
    speed = glm::length(v - up * glm::dot(v, up)) * kMsToKmh;
}

void VehicleController::FixedUpdate() {
    // May create, replace or drop sim_, so the null check and the references to it have to follow.
    EnsureSimulation();
    if (!sim_) return;
    Rigidbody& rb = *body();
    btRaycastVehicle& v = *sim_->vehicle;
    // These values are copied on each step, so suspension and grip can be tuned while driving
    // without a rebuild.
    for (int i = 0; i < v.getNumWheels(); ++i) {
        btWheelInfo& w = v.getWheelInfo(i);
        w.m_suspensionStiffness = tuning.suspensionStiffness;
        w.m_wheelsDampingCompression = tuning.dampingCompression;
        w.m_wheelsDampingRelaxation = tuning.dampingRelaxation;
        w.m_frictionSlip = tuning.frictionSlip;
        w.m_rollInfluence = tuning.rollInfluence;
        w.m_maxSuspensionTravelCm = tuning.suspensionTravel * 100.0f;
    }
    // Bullet puts slow bodies to sleep, and a sleeping chassis would not answer the engine force
    // of a car pulling away.
    if (!rb.isKinematic() && sim_->chassis->getActivationState() != DISABLE_DEACTIVATION)
        sim_->chassis->forceActivationState(DISABLE_DEACTIVATION);
    RefreshSpeed();
    // Something else moves a kinematic body, so no forces are applied, but the speed has already
    // been refreshed.
    if (rb.isKinematic()) {
        applied_ = {};
        return;
    }
    const VehicleInput in = canControl ? GatherInput() : VehicleInput{};
    ApplyDrive(in, TimeState::kFixedDelta);
    ApplyAntiRoll();
}

// Leaves out the on-screen pedals and the wheel, since the result is shown on them and they would
// otherwise display their own input.
VehicleInput VehicleController::HeldElsewhere() const {
    if (external_) return *external_;
    VehicleInput in;
    if (useKeyboard) {
        in.throttle = Input::GetKey(Key::UpArrow) || Input::GetKey(Key::W) ? 1.0f : 0.0f;
        in.brake = Input::GetKey(Key::DownArrow) || Input::GetKey(Key::S) ? 1.0f : 0.0f;
        in.steer = (Input::GetKey(Key::RightArrow) || Input::GetKey(Key::D) ? 1.0f : 0.0f) -
                   (Input::GetKey(Key::LeftArrow) || Input::GetKey(Key::A) ? 1.0f : 0.0f);
    }
    if (useGamepad && Input::gamepadConnected()) {
        in.throttle = std::max(in.throttle, Input::GetGamepadAxis(GamepadAxis::RightTrigger));
        in.brake = std::max(in.brake, Input::GetGamepadAxis(GamepadAxis::LeftTrigger));
        in.steer += DeadZone(Input::GetGamepadAxis(GamepadAxis::LeftX));
    }
    return in;
}

void VehicleController::ShowHeldControls() {
    // A light touch on a trigger or a stick is not yet a press worth showing.
    constexpr float kShownFrom = 0.25f;
    const VehicleInput held = canControl ? HeldElsewhere() : VehicleInput{};
    const bool shows[4] = {held.throttle > kShownFrom, held.brake > kShownFrom, held.steer < -kShownFrom,
                           held.steer > kShownFrom};
    // Any steering at all counts, even below the threshold for the pedals, because the wheel can
    // show a small angle.
    const bool any = shows[0] || shows[1] || shows[2] || shows[3] || held.steer != 0;
    // A vehicle that shows nothing and showed nothing leaves the controls to whichever
    // vehicle the player drives.
    if (!any && !showsHeld_) return;
    // On the first frame after a release `any` is false but the old flag was still set, so the
    // code below runs once more and clears the controls.
    showsHeld_ = any;
    const Ref<OnScreenPedal>* controls[4] = {&gas, &brake, &left, &right};
    for (int i = 0; i < 4; ++i)
        if (OnScreenPedal* control = controls[i]->Get()) control->ShowHeld(shows[i]);
    if (SteeringWheel* w = wheel.Get()) w->ShowHeld(held.steer);
}

void VehicleController::Update() {
    RefreshSpeed();
    ShowHeldControls();
    // enginePitchPerKmh is a divisor, the km/h it takes to raise the pitch by 1: with an idle
    // pitch of 0.8 and a value of 100, 50 km/h gives 1.3.
    if (AudioSource* sound = engineSound.Get())
        sound->pitch = std::min(tuning.enginePitchIdle + speed / tuning.enginePitchPerKmh, tuning.enginePitchMax);
}

void VehicleController::LateUpdate() {
    if (!sim_) return;
    const btRaycastVehicle& v = *sim_->vehicle;
    // There may be fewer visuals than wheels or more; only indices that have both are placed.
    const int n = std::min(static_cast<int>(wheelVisuals.size()), v.getNumWheels());
    for (int i = 0; i < n; ++i) {
        SceneObject* visual = wheelVisuals[i].Get();
        if (!visual) continue;
        const btWheelInfo& w = v.getWheelInfo(i);
        // A wheel in the air hangs half the travel below its rest position: 0.5 m with a rest
        // length of 0.4 and a travel of 0.2. The clamp below limits the drop to 0.6.
        const float length = w.m_raycastInfo.m_isInContact ? w.m_raycastInfo.m_suspensionLength
                                                            : w.getSuspensionRestLength() + 0.5f * tuning.suspensionTravel;
        // The centre of mass is not subtracted here as it was for Bullet's hardpoint, because this
        // point is in the object's own frame.
        const Vec3 hardpoint = tuning.wheels[i].position + Vec3(0, tuning.suspensionRestLength, 0);
        const Vec3 local = hardpoint - Vec3(0, std::min(length, w.getSuspensionRestLength() + tuning.suspensionTravel), 0);
        // The spin is applied first and the steering after it, so the axle turns with the steered
        // wheel. In the other order a steered wheel would wobble as it rolls.
        const Quat turn = AngleAxisDegrees(tuning.wheels[i].steers ? steerDegrees_ * tuning.wheels[i].steerScale : 0.0f, kUp) *
                          glm::angleAxis(static_cast<float>(w.m_rotation), kRight);
        Transform& t = visual->transform();
        // A direct child takes the local pose as it is; a visual parented elsewhere needs it
        // converted to world space.
        if (t.parent() == &transform()) {
            t.SetLocalPosition(local);
            t.SetLocalRotation(glm::normalize(turn));
        } else {
            t.SetPosition(transform().TransformPoint(local));
            t.SetRotation(transform().rotation() * turn);
        }
    }
}

}  // namespace platform
