/*
 * Walks its object between pointA and pointB in fixed steps by setting the transform directly,
 * with pause_ counted down at each end before the next leg starts.
 */
#include "platform/time/Time.h"
#include "platform/vehicle/Pedestrian.h"

#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace platform {

void Pedestrian::Awake() {
    Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    if (!body) body = &gameObject().AddComponent<Rigidbody>(70.0f, true);
    body->SetKinematic(true);
}

void Pedestrian::FixedUpdate() {
    if (!walking) return;
    const float dt = TimeState::kFixedDelta;
    if (pause_ > 0) {
        pause_ -= dt;
        return;
    }
    Transform& t = transform();
    const Vec3 target = towardsB_ ? pointB : pointA;
    const Vec3 position = t.position();
    Vec3 to = target - position;
    const float distance = glm::length(to);
    const float step = walkSpeed * dt;
    // Landing exactly on the point avoids overshoot, and a zero distance ends here too, before the
    // division below.
    if (distance <= step) {
        t.SetPosition(target);
        towardsB_ = !towardsB_;
        pause_ = pauseSeconds;
        return;
    }
    to /= distance;
    t.SetPosition(position + to * step);
    // A nearly vertical step has no ground direction to face, so the old rotation stays.
    if (std::abs(to.x) + std::abs(to.z) > 1e-4f) t.SetRotation(LookRotation(Vec3(to.x, 0, to.z)));
}

}  // namespace platform
