/*
 * Turns its object to face a target, after the frame's ordinary updates so that the target's
 * latest position is used, and keeps its rotation when there is no target.
 */
#include "level/LookAtTargetController.h"

#include <glm/geometric.hpp>

#include "platform/math/Math.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace brevlo {

void LookAtTargetController::LateUpdate() {
    platform::SceneObject* target = Target.Get();
    if (!target) return;
    const platform::Vec3 from = transform().position();
    const platform::Vec3 to = target->transform().position();
    const platform::Vec3 forward = to - from;
    // Standing on the target there is no direction to face.
    if (glm::dot(forward, forward) < 1e-12f) return;
    const platform::Quat facing = platform::LookRotation(forward);
    if (smooth) {
        // The step is a share of the angle still left: at 0.02 s and damping 6 it covers 0.12 of
        // it, so the turn slows as it closes in.
        transform().SetRotation(platform::Slerp(transform().rotation(), facing, platform::Time::deltaTime() * damping));
    } else {
        transform().SetRotation(facing);
    }
}

}  // namespace brevlo
