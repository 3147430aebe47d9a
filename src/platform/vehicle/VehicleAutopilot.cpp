/*
 * Turns a route into one VehicleInput per physics step for the controller on the same object.
 * FixedUpdate first moves nextPoint past the points already reached, then derives steering from
 * the bearing of the next one and pedals from the gap between wanted and actual speed. Once the
 * last point is passed, finished_ stays set until Restart.
 */
#include "platform/vehicle/VehicleAutopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/vehicle/SteeringWheel.h"
#include "platform/vehicle/VehicleController.h"

namespace platform {

namespace {
constexpr float kRadToDeg = 57.2957795f;
}

void VehicleAutopilot::Restart() {
    nextPoint = 0;
    finished_ = false;
}

void VehicleAutopilot::OnDisable() {
    if (VehicleController* vehicle = gameObject().GetComponent<VehicleController>()) vehicle->SetExternalInput(std::nullopt);
}

void VehicleAutopilot::FixedUpdate() {
    VehicleController* vehicle = gameObject().GetComponent<VehicleController>();
    if (!vehicle) return;
    VehicleInput in;
    const int n = static_cast<int>(route.size());
    const Vec3 position = transform().position();
    auto flatDistance = [&](int i) {
        const Vec3 d = route[i] - position;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    // The last point must be reached by distance alone; earlier ones may also count from behind,
    // within 10 m at the default arriveDistance.
    auto passed = [&](int i) {
        if (flatDistance(i) < arriveDistance) return true;
        if (!passPointsBehind || i + 1 >= n) return false;
        // A point that has slipped behind a long vehicle within reach is as good as passed.
        const Vec3 local = glm::inverse(transform().rotation()) * (route[i] - position);
        return local.z < 0 && flatDistance(i) < 4 * arriveDistance;
    };
    // A loop, so that several close points can be passed in one step.
    while (!finished_ && nextPoint < n && passed(nextPoint)) {
        ++nextPoint;
        if (nextPoint >= n) finished_ = true;
    }
    if (n == 0 || finished_) {
        in.handbrake = stopAtEnd ? 1.0f : 0.0f;
        vehicle->SetExternalInput(in);
        return;
    }
    const float forward = vehicle->ForwardSpeedKmh();
    const Vec3 local = glm::inverse(transform().rotation()) * (route[nextPoint] - position);
    const float angle = std::atan2(local.x, local.z) * kRadToDeg;
    // The bearing as a share of the steering limit: 15 degrees with a limit of 30 steers 0.5. The
    // floor of 1 avoids dividing by zero.
    in.steer = std::clamp(angle / std::max(vehicle->MaxSteerAt(forward), 1.0f), -1.0f, 1.0f);
    if (SteeringWheel* w = wheel.Get(); w && w->isActiveAndEnabled()) {
        w->Hold(in.steer);
        in.steer = w->steer();
    }

    float wanted = cruiseKmh;
    if (stopAtEnd) {
        // Slow down so as to stand still at the last point.
        float remaining = flatDistance(nextPoint);
        for (int i = nextPoint; i + 1 < n; ++i) {
            const Vec3 d = route[i + 1] - route[i];
            remaining += std::sqrt(d.x * d.x + d.z * d.z);
        }
        // From v² = 2ad: 26.5 m left, less 2.5, at 3 m/s² gives 12 m/s, or 43.2 + 3 km/h. The
        // extra 3 keeps the car creeping until it arrives.
        wanted = std::min(wanted, std::sqrt(2.0f * stoppingDecel * std::max(remaining - arriveDistance, 0.0f)) * 3.6f + 3.0f);
    }
    // Sharp turns ahead want less speed.
    wanted *= std::clamp(1.0f - std::abs(angle) / 120.0f, 0.35f, 1.0f);
    const float error = wanted - forward;
    if (error > 0) {
        in.throttle = std::clamp(error / 8.0f, 0.0f, 1.0f);
    } else if (error < -4.0f && forward > 2.0f) {
        // Up to 4 km/h too fast sets neither pedal, so throttle and brake do not alternate around
        // the wanted speed.
        in.brake = std::clamp(-error / 15.0f, 0.0f, 1.0f);
    }
    vehicle->SetExternalInput(in);
}

}  // namespace platform
