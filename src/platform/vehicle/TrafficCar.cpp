/*
 * Carries a kinematic car round a closed loop of waypoints, one fixed step at a time. PlaceAt sets
 * the start and the waypoint to head for; FixedUpdate then steers towards it, moves the transform
 * and adds up the distance covered. LateUpdate turns that distance into wheel spin, so the wheels
 * stand still whenever the car does.
 */
#include "platform/time/Time.h"
#include "platform/vehicle/TrafficCar.h"

#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace platform {

namespace {

constexpr float kRadToDeg = 57.2957795f;

// Heading (degrees about y, 0 = +z, 90 = +x) of a flat direction.
float HeadingOf(const Vec3& d) { return std::atan2(d.x, d.z) * kRadToDeg; }

}  // namespace

void TrafficCar::Awake() {
    Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    if (!body) body = &gameObject().AddComponent<Rigidbody>(1000.0f, true);
    body->SetKinematic(true);
}

void TrafficCar::PlaceAt(int index) {
    if (waypoints.empty()) return;
    const int n = static_cast<int>(waypoints.size());
    // Wraps negative indices too: with 4 waypoints, -1 gives 3 and 5 gives 1.
    index = ((index % n) + n) % n;
    nextWaypoint = (index + 1) % n;
    const Vec3 from = waypoints[index];
    Vec3 ahead = waypoints[nextWaypoint] - from;
    ahead.y = 0;
    // With one waypoint, or two at the same spot, there is no direction to face, so the rotation
    // stays.
    const Quat facing = glm::length(ahead) > 1e-4f ? AngleAxisDegrees(HeadingOf(ahead), kUp) : transform().rotation();
    if (Rigidbody* body = gameObject().GetComponent<Rigidbody>()) {
        body->Teleport(from, facing);
    } else {
        transform().SetPosition(from);
        transform().SetRotation(facing);
    }
}

void TrafficCar::FixedUpdate() {
    if (!driving || waypoints.empty()) return;
    const int n = static_cast<int>(waypoints.size());
    // nextWaypoint is public and the route may have been swapped, so it is wrapped before it is
    // used as an index.
    nextWaypoint = ((nextWaypoint % n) + n) % n;
    const float dt = TimeState::kFixedDelta;
    const float v = speedKmh / 3.6f;
    Transform& t = transform();
    Vec3 position = t.position();

    Vec3 toTarget = waypoints[nextWaypoint] - position;
    Vec3 flat{toTarget.x, 0, toTarget.z};
    if (glm::length(flat) < reachDistance) {
        nextWaypoint = (nextWaypoint + 1) % n;
        toTarget = waypoints[nextWaypoint] - position;
        flat = {toTarget.x, 0, toTarget.z};
    }
    const float heading = ToEulerDegrees(t.rotation()).y;
    float turn = 0;
    if (glm::length(flat) > 1e-4f) {
        // Arc over radius gives the turn: 30 km/h on a 6 m radius allows about 80 degrees a
        // second.
        const float maxTurn = turnRadius > 0 ? v / turnRadius * kRadToDeg * dt : 180.0f;
        turn = std::clamp(DeltaAngle(heading, HeadingOf(flat)), -maxTurn, maxTurn);
    }
    const Quat facing = AngleAxisDegrees(heading + turn, kUp);
    const float step = v * dt;
    position += facing * kForward * step;
    // Climb or descend towards the waypoint's height in proportion to the ground covered.
    const float flatDistance = glm::length(flat);
    // With 20 m to go and 2 m to climb, a 0.5 m step rises 0.05 m.
    if (flatDistance > 1e-4f) position.y += toTarget.y * std::min(step / flatDistance, 1.0f);
    distance_ += step;
    t.SetPosition(position);
    t.SetRotation(facing);
}

void TrafficCar::LateUpdate() {
    if (wheelRadius <= 0) return;
    const Quat spin = glm::angleAxis(distance_ / wheelRadius, kRight);
    for (const Ref<SceneObject>& ref : wheelVisuals)
        if (SceneObject* wheel = ref.Get()) wheel->transform().SetLocalRotation(spin);
}

}  // namespace platform
