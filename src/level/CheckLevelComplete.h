#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// On the load the lifter moves: reaching a "LifterPoint" marker completes the lifter
// level 6 s later, stopping the lifter and showing the truck's "RotateCam" meanwhile.
// Does nothing once the level is won or lost.
class CheckLevelComplete : public platform::Component {
public:
    static constexpr float kCompletionDelaySeconds = 6.0f;

    void OnTriggerEnter(platform::Collider& other) override;

    void CheckForComplete();
    void CallLevelComplete();
};

}  // namespace brevlo
