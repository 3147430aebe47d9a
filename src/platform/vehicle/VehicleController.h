#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/vehicle/VehicleInput.h"
#include "platform/vehicle/VehicleTuning.h"

namespace platform {

class AudioSource;
class OnScreenPedal;
class SteeringWheel;
class Rigidbody;
class SceneObject;

// A drivable car or truck: a Rigidbody on the same object carried by raycast wheels
// (springs, tyre grip, engine, brakes, steering that eases with speed, anti-roll).
//
// Input comes, in this order of precedence, from an external driver (SetExternalInput:
// autopilots, tests), else from the on-screen controls wired into gas/brake/left/right,
// the keyboard (arrows or WASD, space holds the handbrake) and a gamepad (triggers, left stick),
// whichever asks for more. With canControl false no input is applied and the brakes hold.
// The on-screen controls show what the other sources hold (see ShowHeldControls).
//
// Frame use: FixedUpdate applies input before each physics step; Update refreshes
// `speed` and the engine sound; LateUpdate places the visual wheels.
class VehicleController : public Component {
public:
    VehicleTuning tuning = VehicleTuning::Car();
    // The input-enable flag the level director switches.
    bool canControl = true;
    // Current speed over the ground in km/h (never negative), refreshed every physics
    // step and frame.
    float speed = 0;

    Ref<OnScreenPedal> gas;
    Ref<OnScreenPedal> brake;
    Ref<OnScreenPedal> left;
    Ref<OnScreenPedal> right;
    // The steering wheel of the wheel control scheme; steers while it is active.
    Ref<SteeringWheel> wheel;
    bool useKeyboard = true;
    bool useGamepad = true;

    // Looping engine hum whose pitch follows the speed (may be empty).
    Ref<AudioSource> engineSound;
    // One visual object per entry of tuning.wheels (entries may be empty): it is placed
    // at the wheel's centre, spun about its x axis and turned about y by the steering.
    std::vector<Ref<SceneObject>> wheelVisuals;

    VehicleController();
    ~VehicleController() override;

    // Overrides every other input source until reset with nullopt.
    void SetExternalInput(std::optional<VehicleInput> input) { external_ = input; }
    const std::optional<VehicleInput>& externalInput() const { return external_; }
    // What was applied at the last physics step (after canControl and the ramps).
    const VehicleInput& appliedInput() const { return applied_; }

    // Signed speed along the vehicle's forward axis, km/h (negative when reversing).
    float ForwardSpeedKmh() const;
    // The front wheels' current steering angle, degrees (positive turns right).
    float steerAngleDegrees() const { return steerDegrees_; }
    // The steering lock allowed at a speed, degrees.
    float MaxSteerAt(float speedKmh) const;
    int WheelsOnGround() const;
    bool WheelOnGround(int index) const;
    float WheelSpinDegrees(int index) const;

    Rigidbody* body() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Sim;  // the raycast vehicle, built against the body once it is simulated

    VehicleInput GatherInput();
    // What the keyboard, a gamepad or an external driver hold right now, unramped: the
    // on-screen controls show it as pressed (the brake pedal sinks while the brake key
    // is down), so a player sees what the vehicle is being told.
    VehicleInput HeldElsewhere() const;
    void ShowHeldControls();
    void EnsureSimulation();
    void ReleaseSimulation();
    void ApplyDrive(const VehicleInput& input, float dt);
    void ApplyAntiRoll();
    void RefreshSpeed();

    std::unique_ptr<Sim> sim_;
    std::optional<VehicleInput> external_;
    VehicleInput applied_;
    float steerDegrees_ = 0;
    float keyboardSteer_ = 0;
    float keyboardThrottle_ = 0;
    float keyboardBrake_ = 0;
    bool showsHeld_ = false;  // some control shows a hold of this vehicle's
};

}  // namespace platform
