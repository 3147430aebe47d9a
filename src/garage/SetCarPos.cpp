/*
 * Resets the height alone; x and z keep their current values.
 */
#include "garage/SetCarPos.h"

#include "platform/scene/World.h"

namespace brevlo {

void SetCarPos::OnDisable() {
    platform::Vec3 at = transform().position();
    at.y = kHeight;
    transform().SetPosition(at);
}

}  // namespace brevlo
