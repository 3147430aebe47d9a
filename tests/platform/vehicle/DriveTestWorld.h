#pragma once

// A flat proving ground for driving tests: ticked at exactly 1/60 s, driven through the
// controller's external input so no wall clock or input device is involved.

#include <cmath>

#include "platform/physics/PhysicsTestWorld.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"

namespace platform::testing {

inline constexpr float kRadToDeg = 57.2957795f;

// Roll: how far the right axis tips out of level, degrees (positive: right side down).
inline float RollDegrees(const Transform& t) { return -std::asin(std::clamp(t.right().y, -1.0f, 1.0f)) * kRadToDeg; }
inline float PitchDegrees(const Transform& t) { return std::asin(std::clamp(t.forward().y, -1.0f, 1.0f)) * kRadToDeg; }
// Heading: degrees about y, 0 along +z, positive towards +x (right).
inline float HeadingDegrees(const Transform& t) {
    const Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

struct DriveTestWorld : PhysicsTestWorld {
    DriveTestWorld() { Ground(3000.0f); }

    SceneObject& Car(const Vec3& at = {0, 0, 0}, float yaw = 0) { return VehicleBuilder::Car(world, "Car", at, yaw); }
    SceneObject& Truck(const Vec3& at = {0, 0, 0}, float yaw = 0) { return VehicleBuilder::Truck(world, "Truck", at, yaw); }

    static VehicleController& Controller(SceneObject& o) { return *o.GetComponent<VehicleController>(); }

    // Runs frames with this input until `done` holds or the time runs out; returns the
    // seconds taken (or the limit).
    template <class Done>
    float DriveUntil(SceneObject& vehicle, VehicleInput input, float limitSeconds, Done done) {
        Controller(vehicle).SetExternalInput(input);
        int frames = 0;
        const int limit = static_cast<int>(limitSeconds * 60.0f);
        while (frames < limit && !done()) {
            Frame();
            ++frames;
        }
        return frames / 60.0f;
    }

    // Holds a speed with the pedals while steering as asked, for `seconds`; `each` runs
    // after every frame.
    template <class Each>
    void Cruise(SceneObject& vehicle, float kmh, float steer, float seconds, Each each) {
        VehicleController& c = Controller(vehicle);
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            VehicleInput in;
            in.steer = steer;
            const float error = kmh - c.ForwardSpeedKmh();
            if (error > 0) in.throttle = std::clamp(error / 5.0f, 0.0f, 1.0f);
            else if (error < -3) in.brake = std::clamp(-error / 10.0f, 0.0f, 1.0f);
            c.SetExternalInput(in);
            Frame();
            each();
        }
    }
};

}  // namespace platform::testing
