#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
}

namespace brevlo {

// Makes the button on its object a rate-us link: on the first frame its clicks are bound
// to the store-links object registered then.
class RateUS : public platform::Component {
public:
    platform::Ref<platform::Button> RateUSButton;
    void Start() override;
};

}  // namespace brevlo
