#include "frontend/Rotate.h"

#include "platform/scene/World.h"
#include "platform/time/Time.h"

#include <cmath>

namespace brevlo {

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
    // Kept within one turn: an angle grown for hours loses the float precision the
    // per-frame step needs, and the spin would stutter.
    angle.y = std::fmod(angle.y + platform::Time::deltaTime() * kDegreesPerSecond, 360.0f);
    transform().SetEulerAngles(angle);
}

}  // namespace brevlo
