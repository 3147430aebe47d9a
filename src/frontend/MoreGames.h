#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
}

namespace brevlo {

// Makes the button on its object a link to the developer's other games: on the first
// frame its clicks are bound to the store-links object registered then.
class MoreGames : public platform::Component {
public:
    platform::Ref<platform::Button> MoreAppsButton;
    void Start() override;
};

}  // namespace brevlo
