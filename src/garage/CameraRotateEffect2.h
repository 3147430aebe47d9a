#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace brevlo {

// Circles a target for as long as it runs: a sideways drift while always facing it.
class CameraRotateEffect2 : public platform::Component {
public:
    float speed = 1;  // sideways, metres per second
    platform::Ref<platform::SceneObject> target;

    void Update() override;
};

}  // namespace brevlo
