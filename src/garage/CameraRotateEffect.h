#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace brevlo {

// The Select shot: the camera drifts sideways while always facing its target, so it
// circles it, and backs away for the 4.2 seconds before the loading panel shows.
class CameraRotateEffect : public platform::Component {
public:
    float speed = 1;  // sideways, metres per second
    platform::Ref<platform::SceneObject> target;
    bool stop = false;  // the backing away has ended

    static constexpr float kBackAwaySeconds = 4.2f;
    static constexpr float kBackAwaySpeed = 1.05f;  // metres per second

    void Start() override;
    void Update() override;
    void StopIt();
};

}  // namespace brevlo
