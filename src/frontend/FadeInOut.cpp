#include "frontend/FadeInOut.h"

#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace brevlo {

void FadeInOut::Start() { img = gameObject().GetComponent<platform::CanvasGroup>(); }

void FadeInOut::StartFading() {
    // A task may ask for a fade in the frame the panel appears, before its first frame.
    if (!img) img = gameObject().GetComponent<platform::CanvasGroup>();
    StartCoroutine(Fade());
}

void FadeInOut::SetGroupAlpha(float alpha) {
    if (platform::CanvasGroup* group = img.Get()) group->alpha = alpha;
}

platform::Sequence FadeInOut::Fade() {
    float alpha = 0;
    SetGroupAlpha(alpha);
    co_await platform::Seconds{kFadeInStepSeconds};

    for (;;) {
        alpha += platform::Time::deltaTime();
        if (alpha > 1) break;
        SetGroupAlpha(alpha);
        co_await platform::Seconds{kFadeInStepSeconds};
    }

    // The group keeps its last fade-in value (1 or just under) while holding.
    co_await platform::Seconds{kHoldSeconds};
    alpha = 1;
    SetGroupAlpha(alpha);
    co_await platform::Seconds{kFadeOutStepSeconds};

    for (;;) {
        alpha -= platform::Time::deltaTime();
        if (alpha < 0) {
            SetGroupAlpha(0);
            co_return;
        }
        SetGroupAlpha(alpha);
        co_await platform::Seconds{kFadeOutStepSeconds};
    }
}

}  // namespace brevlo
