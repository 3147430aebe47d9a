#include "frontend/MenuCameraOrbit.h"

#include <cmath>

#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace brevlo {

using namespace platform;

namespace {
// Shared by every menu scene's camera: where the last one left off.
float gAngleDegrees = 210;
}  // namespace

void MenuCameraOrbit::Start() { Place(); }

void MenuCameraOrbit::LateUpdate() {
    // Real time: the menus never pause, and a level left paused must not freeze the view.
    gAngleDegrees = std::fmod(gAngleDegrees + degreesPerSecond * Time::unscaledDeltaTime(), 360.0f);
    Place();
}

void MenuCameraOrbit::Place() {
    const float a = gAngleDegrees * 3.14159265f / 180.0f;
    transform().SetPosition(target + Vec3{std::sin(a) * radius, height, std::cos(a) * radius});
    transform().LookAt(target + Vec3{0, lookHeight, 0});
}

}  // namespace brevlo
