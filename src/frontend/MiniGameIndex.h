#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// A button operation that opens the scene at position 0 of the scene list.
class MiniGameIndex : public platform::Component {
public:
    static constexpr int kFirstScenePosition = 0;

    void LoadScene();
};

}  // namespace brevlo
