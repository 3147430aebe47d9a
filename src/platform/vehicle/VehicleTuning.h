#pragma once

#include <vector>

#include "platform/math/Math.h"

namespace platform {

// One wheel of a vehicle, in the vehicle object's local space (before scale).
struct WheelSetup {
    Vec3 position{0, 0, 0};  // the wheel's centre when the suspension sits at rest length
    float radius = 0.34f;
    bool steers = false;
    bool drives = false;
    bool brakes = true;
    // Share of the steering angle this wheel takes; negative turns it the other way, as
    // the rear axles of a long rigid truck do so that it fits round town corners.
    float steerScale = 1.0f;
};

// The handling of one kind of vehicle. Forces are newtons, speeds km/h, angles degrees.
// Suspension figures follow the raycast vehicle: stiffness and damping are per unit of
// the body's mass (so a heavier load needs no retuning); a stiffness k settles each of n
// wheels by g / (n k) metres.
struct VehicleTuning {
    float mass = 1200.0f;               // kg
    Vec3 centerOfMass{0, 0.35f, 0.1f};  // local, from the object's origin (at road level)

    // Engine: full force up to a third of top speed, falling to nothing at top speed.
    float engineForce = 5600.0f;
    float topSpeedKmh = 140.0f;
    float reverseForce = 3000.0f;
    float reverseTopSpeedKmh = 25.0f;
    float brakeForce = 11000.0f;     // all wheels together
    float rollingResistance = 250.0f;  // slows a coasting vehicle
    float airDrag = 0.42f;             // N per (m/s)²

    // Steering eases with speed: full lock when slow, much less when fast, so a quick
    // turn cannot tip the vehicle over.
    float maxSteerDegrees = 35.0f;
    float highSpeedSteerDegrees = 7.0f;
    float steerFadeKmh = 100.0f;  // speed at which the lock has fallen to highSpeedSteerDegrees
    float steerDegreesPerSecond = 160.0f;

    // Suspension and tyres.
    float suspensionRestLength = 0.3f;
    float suspensionTravel = 0.25f;  // up or down from rest
    float suspensionStiffness = 30.0f;
    float dampingCompression = 3.3f;
    float dampingRelaxation = 4.4f;
    float frictionSlip = 1.6f;
    float rollInfluence = 0.08f;    // 0: side forces at the centre of mass (no roll), 1: at the ground
    float antiRollStiffness = 24000.0f;  // N per metre of difference between left and right travel

    // Engine sound: pitch = enginePitchIdle + speed / enginePitchPerKmh, capped.
    float enginePitchIdle = 0.7f;
    float enginePitchPerKmh = 110.0f;
    float enginePitchMax = 2.0f;

    std::vector<WheelSetup> wheels;
    // A long rigid vehicle (the car-carrier): followers keep more distance and drivers
    // cannot thread every point of a route.
    bool longVehicle = false;

    // A small car: passes 50 km/h within about three and a half seconds from standstill.
    static VehicleTuning Car();
    // A loaded car-carrier: heavy, slow, wide turning, but climbs a 15° ramp with a car
    // on board.
    static VehicleTuning Truck();

    // Height of the object's origin above the road when the vehicle stands still:
    // zero for the presets (they are built to stand on their origin).
    float RestHeight() const;
};

}  // namespace platform
