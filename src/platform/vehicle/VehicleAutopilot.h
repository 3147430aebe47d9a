#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class SteeringWheel;

// Drives the VehicleController on its object along a route: steers at the next point,
// holds a cruising speed, slows for the last point and stops there on the handbrake.
// For demos, tests and the levels' proof drives; it feeds the controller's external
// input, so the on-screen controls are ignored while it is enabled.
class VehicleAutopilot : public Component {
public:
    std::vector<Vec3> route;     // world points, in order
    float cruiseKmh = 30.0f;
    // With a wheel the autopilot steers as a thumb on it would: it holds the wheel at the
    // turn it wants and the vehicle takes the turn the wheel has reached.
    Ref<SteeringWheel> wheel;
    float arriveDistance = 2.5f;  // metres: a point this close (flat) is passed
    float stoppingDecel = 3.0f;   // m/s², for slowing into the last point
    bool stopAtEnd = true;
    bool passPointsBehind = false;  // long vehicles: a point behind within reach counts as passed
    int nextPoint = 0;

    bool finished() const { return finished_; }
    // Back to the first point.
    void Restart();

    void FixedUpdate() override;
    void OnDisable() override;

private:
    bool finished_ = false;
};

}  // namespace platform
