#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace brevlo {

// The guide arrow: late in each frame it turns towards its target, smoothly (a
// spherical step of deltaTime x damping towards the facing rotation) or at once.
class LookAtTargetController : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Target;
    bool smooth = true;
    float damping = 6.0f;  // 1/s

    void LateUpdate() override;
};

}  // namespace brevlo
