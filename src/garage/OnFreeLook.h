#pragma once

#include "platform/input/Touch.h"
#include "platform/scene/Component.h"

namespace brevlo {

// Beside a FreeLookRig: the first touch after a garage tab swung the rig away hands
// the view back to the player's fingers.
class OnFreeLook : public platform::Component {
public:
    platform::Touch touch;

    void Update() override;
};

}  // namespace brevlo
