/*
 * Builds the handling presets for a car and a truck and works out how high a vehicle stands at
 * rest. Each preset starts from the struct's defaults, changes what differs, then hands its wheel
 * layout to a helper that sets the wheel heights from the suspension stiffness. The rest height
 * reverses that sum, so both must use the same settle formula.
 */
#include "platform/vehicle/VehicleTuning.h"

namespace platform {

namespace {

constexpr float kGravity = 9.81f;

// Wheels placed so that, once the springs have settled under the vehicle's weight, the
// tyres touch the road exactly at the object's origin height.
void PlaceWheels(VehicleTuning& t, const std::vector<WheelSetup>& layout) {
    // Car: 9.81 / (4 * 30) = 0.082 m; truck: 9.81 / (6 * 35) = 0.047 m.
    const float settle = kGravity / (static_cast<float>(layout.size()) * t.suspensionStiffness);
    t.wheels = layout;
    // Overwrites the layout's y, so the presets leave it 0. A car wheel lands at 0.34 - 0.082 =
    // 0.258.
    for (WheelSetup& w : t.wheels) w.position.y = w.radius - settle;
}

}  // namespace

VehicleTuning VehicleTuning::Car() {
    VehicleTuning t;  // the defaults are the car's
    const float r = 0.34f;
    PlaceWheels(t, {
                       {{-0.8f, 0, 1.3f}, r, true, false, true},
                       {{0.8f, 0, 1.3f}, r, true, false, true},
                       {{-0.8f, 0, -1.3f}, r, false, true, true},
                       {{0.8f, 0, -1.3f}, r, false, true, true},
                   });
    return t;
}

VehicleTuning VehicleTuning::Truck() {
    VehicleTuning t;
    t.longVehicle = true;
    t.mass = 9000.0f;
    t.centerOfMass = {0, 0.75f, 0.6f};
    t.engineForce = 52000.0f;
    t.topSpeedKmh = 85.0f;
    t.reverseForce = 24000.0f;
    t.reverseTopSpeedKmh = 15.0f;
    t.brakeForce = 90000.0f;
    t.rollingResistance = 2500.0f;
    t.airDrag = 2.2f;
    t.maxSteerDegrees = 30.0f;
    t.highSpeedSteerDegrees = 5.0f;
    t.steerFadeKmh = 60.0f;
    t.steerDegreesPerSecond = 80.0f;
    t.suspensionRestLength = 0.4f;
    t.suspensionTravel = 0.3f;
    t.suspensionStiffness = 35.0f;
    t.dampingCompression = 3.0f;
    t.dampingRelaxation = 4.0f;
    t.frictionSlip = 1.5f;
    t.rollInfluence = 0.05f;
    t.antiRollStiffness = 160000.0f;
    t.enginePitchIdle = 0.6f;
    t.enginePitchPerKmh = 80.0f;
    t.enginePitchMax = 1.6f;
    const float r = 0.5f;
    // Must follow the stiffness assignment: with the default 30 the wheels would sit about 8 mm
    // too low.
    PlaceWheels(t, {
                       {{-1.05f, 0, 3.0f}, r, true, false, true},
                       {{1.05f, 0, 3.0f}, r, true, false, true},
                       {{-1.05f, 0, -1.6f}, r, false, true, true},
                       {{1.05f, 0, -1.6f}, r, false, true, true},
                       {{-1.05f, 0, -2.9f}, r, false, true, true},
                       {{1.05f, 0, -2.9f}, r, false, true, true},
                   });
    return t;
}

float VehicleTuning::RestHeight() const {
    // Without wheels the division below would be by zero.
    if (wheels.empty()) return 0;
    const WheelSetup& w = wheels.front();
    const float settle = kGravity / (static_cast<float>(wheels.size()) * suspensionStiffness);
    // Only the first wheel is measured, so the result holds for layouts whose wheels all share its
    // radius and height.
    return w.radius - (w.position.y + settle);
}

}  // namespace platform
