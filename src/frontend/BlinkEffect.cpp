#include "frontend/BlinkEffect.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace brevlo {

void BlinkEffect::Start() { MeshOn(); }

void BlinkEffect::MeshOn() {
    SetMeshEnabled(true);
    Invoke(&BlinkEffect::MeshOff, kHalfPeriodSeconds);
}

void BlinkEffect::MeshOff() {
    SetMeshEnabled(false);
    Invoke(&BlinkEffect::MeshOn, kHalfPeriodSeconds);
}

void BlinkEffect::SetMeshEnabled(bool on) {
    // Without a renderer the rhythm still runs, so one added later joins in step.
    if (auto* renderer = gameObject().GetComponent<platform::MeshRenderer>()) renderer->SetEnabled(on);
}

}  // namespace brevlo
