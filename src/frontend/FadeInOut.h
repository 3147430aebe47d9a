#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class CanvasGroup;
}

namespace brevlo {

// Fades its own panel group in (about 1 s), holds it, and fades it out again (about 4 s
// at 60 fps: one frame's delta per 0.06 s step). Each StartFading() runs its own cycle;
// overlapping cycles all write the same alpha.
class FadeInOut : public platform::Component {
public:
    static constexpr float kFadeInStepSeconds = 0.005f;
    static constexpr float kHoldSeconds = 0.55f;
    static constexpr float kFadeOutStepSeconds = 0.06f;

    // The panel group of this object, taken on the first frame.
    platform::Ref<platform::CanvasGroup> img;

    void Start() override;
    // Called by the parking tasks.
    void StartFading();

private:
    platform::Sequence Fade();
    void SetGroupAlpha(float alpha);
};

}  // namespace brevlo
