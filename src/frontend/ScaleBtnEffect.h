#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace brevlo {

// A pulsing button: from its first frame the object's scale swings to `targetScale` and
// back for ever (0.5 s each way, ease-out-elastic).
class ScaleBtnEffect : public platform::Component {
public:
    static constexpr float kHalfCycleSeconds = 0.5f;

    platform::Vec3 targetScale{1, 1, 1};

    void Start() override;
};

}  // namespace brevlo
