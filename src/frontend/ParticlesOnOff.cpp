/*
 * Switches a child object on or off each frame by speed; without the child, or before Start has
 * found it, Update does nothing.
 */
#include "frontend/ParticlesOnOff.h"

#include "platform/scene/World.h"

namespace brevlo {

void ParticlesOnOff::Start() {
    platform::Transform* child = transform().Find("Particles");
    p = child ? &child->gameObject() : nullptr;
}

void ParticlesOnOff::Update() {
    platform::SceneObject* particles = p.Get();
    if (!particles) return;
    const float speed = currentSpeed ? currentSpeed() : 0.0f;
    particles->SetActive(speed > kMinSpeed);
}

}  // namespace brevlo
