#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// On the load the lifter moves: while it stands at a "LifterPoint" marker the
// switch-to-car button is shown (scale 1), and leaving the marker hides it (scale 0).
class CheckCarSwitchBtn : public platform::Component {
public:
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace brevlo
