#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// Three dots (children 0, 1 and 2) that appear one after another every 0.3 s of game
// time: one dot, two, three, then dots 1 and 2 vanish and the cycle repeats. Dot 0 is
// never hidden.
class LoadingDots : public platform::Component {
public:
    static constexpr float kStepSeconds = 0.3f;

    int counter = 0;  // the child dot to show next

    void Start() override;
    void Load();

private:
    void SetDotActive(int index, bool active);
};

}  // namespace brevlo
