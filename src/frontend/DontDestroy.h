#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// Keeps its object (its root, with everything below it) across scene loads.
class DontDestroy : public platform::Component {
public:
    void Start() override;
};

}  // namespace brevlo
