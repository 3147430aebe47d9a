#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// Puts its object back at the showroom's standing height whenever it is hidden, so a
// car that bounced or sank comes back level with the floor.
class SetCarPos : public platform::Component {
public:
    static constexpr float kHeight = 1.3f;

    void OnDisable() override;
};

}  // namespace brevlo
