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
    // Both moves are along the object's own axes before it turns, so their order is free.
    if (!stop) transform().Translate(-kForward * (kBackAwaySpeed * Time::deltaTime()));
    CameraRotateEffect2::Update();
}

void CameraRotateEffect::StopIt() { stop = true; }

}  // namespace brevlo
