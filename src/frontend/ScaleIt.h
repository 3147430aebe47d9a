#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace brevlo {

// A pop-in panel: each enable grows the object from a flat line with an ease-out-back
// scale tween and hides it again 4 s later.
class ScaleIt : public platform::Component {
public:
    static constexpr platform::Vec3 kShownScale{0.8f, 0.4f, 1.0f};
    static constexpr platform::Vec3 kFlatScale{0.0f, 0.4f, 0.0f};
    static constexpr float kGrowSeconds = 1.0f;
    static constexpr float kShowSeconds = 4.0f;

    void OnEnable() override;
    void OnDisable() override;
    // Hides the object; armed by OnEnable.
    void FalseIt();
};

}  // namespace brevlo
