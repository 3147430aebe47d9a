#include "garage/MyTouchPad.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/PointerEvent.h"

namespace brevlo {

using namespace platform;

void MyTouchPad::OnDrag(PointerEvent& event) {
    // The vertical drag is inverted: dragging up lowers the orbit angle. Pointer deltas
    // grow downwards on screen, so "up" is their negative y.
    const float up = -event.delta.y;
    orbitX += event.delta.x * orbitXSpeed * 0.02f;
    orbitY += up * orbitYSpeed * -0.02f;
    orbitY = std::clamp(orbitY, minOrbitY, maxOrbitY);
    // The totals are applied to the current rotation again at every event.
    wantedRotation = transform().rotation() * glm::angleAxis(glm::radians(orbitX), kUp) *
                     glm::angleAxis(glm::radians(orbitY), kRight);
    currentRotation = glm::normalize(glm::lerp(currentRotation, wantedRotation, Time::deltaTime() * 3.0f));
    if (SceneObject* t = target.Get()) transform().LookAt(t->transform().position());
    const Vec3 own = transform().eulerAngles();
    transform().SetEulerAngles({ToEulerDegrees(currentRotation).x, own.y, own.z});
}

}  // namespace brevlo
