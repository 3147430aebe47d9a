#include "level/TruckStand.h"

#include <string>

#include "platform/render/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"

namespace brevlo {

void TruckStand::Settle() {
    if (settled_ || !groundHeight) return;
    settled_ = true;
    const platform::Vec3 at = transform().position();
    const float drop = at.y - groundHeight(at.x, at.z);
    // The western levels and the river yard put it on the ground already.
    if (drop < 0.3f) return;
    drop_ = drop;
    // The lifter is not worked there; its animator would pose it back up each frame.
    if (auto* animator = gameObject().GetComponent<platform::Animator>()) animator->SetEnabled(false);
    for (int i = 0; i < transform().childCount(); ++i) {
        platform::Transform* child = transform().GetChild(i);
        if (child->gameObject().name() == "RotateCam") continue;
        platform::Vec3 local = child->localPosition();
        local.y -= drop;
        child->SetLocalPosition(local);
    }
    platform::Log::Info("dummyTruck stands on the yard " + std::to_string(drop) + " m below its place");
}

}  // namespace brevlo
