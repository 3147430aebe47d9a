/*
 * Re-aiming after each sideways step bends the drift into an orbit; without a target the path
 * stays straight.
 */
#include "garage/CameraRotateEffect2.h"

#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace brevlo {

using namespace platform;

void CameraRotateEffect2::Update() {
    transform().Translate(kRight * (speed * Time::deltaTime()));
    if (SceneObject* t = target.Get()) transform().LookAt(t->transform().position());
}

}  // namespace brevlo
