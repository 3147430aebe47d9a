#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace brevlo {

// The boot scene: shows the splash for six seconds of game time, then opens the main
// menu (scene list position 1).
class BootSplash : public platform::Component {
public:
    platform::Ref<platform::SceneObject> UserSplash;

    static constexpr float kSplashSeconds = 6.0f;

    void Start() override;

private:
    platform::Sequence ShowSplash();
};

}  // namespace brevlo
