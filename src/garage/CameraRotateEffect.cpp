#include "garage/CameraRotateEffect.h"

#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace brevlo {

using namespace platform;

void CameraRotateEffect::Start() {
    stop = false;
    Invoke(&CameraRotateEffect::StopIt, kBackAwaySeconds);
}

void CameraRotateEffect::Update() {
    const float dt = Time::deltaTime();
    transform().Translate(kRight * (speed * dt));
    if (!stop) transform().Translate(-kForward * (kBackAwaySpeed * dt));
    if (SceneObject* t = target.Get()) transform().LookAt(t->transform().position());
}

void CameraRotateEffect::StopIt() { stop = true; }

}  // namespace brevlo
