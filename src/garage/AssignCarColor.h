#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// Paints its mesh renderer's own material copy (never the shared catalogue material)
// with the session's body main colour on its first frame.
class AssignCarColor : public platform::Component {
public:
    void Start() override;
};

}  // namespace brevlo
