#include "frontend/loadingscreen1.h"

#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

namespace brevlo {

void loadingscreen1::OnEnable() {
    waitTime = kWaitTime;
    // A countdown left over from a disable of this component alone (its object stayed
    // active) would hide the overlay early; a new enable starts the cycle afresh.
    StopAllCoroutines();
    StartCoroutine(StartCountdown(kCountdownStart));
    coolingDown = true;
    if (platform::Image* bar = loadingBar.Get()) bar->SetFillAmount(0);
}

void loadingscreen1::Update() {
    if (!coolingDown) return;
    if (platform::Image* bar = loadingBar.Get())
        bar->SetFillAmount(bar->fillAmount() + (2.0f / waitTime) * platform::Time::deltaTime());
}

platform::Sequence loadingscreen1::StartCountdown([[maybe_unused]] float countdownValue) {
    currCountdownValue = kCountdownStart;
    while (currCountdownValue > kCountdownEnd) {
        co_await platform::RealSeconds{kStepRealSeconds};
        currCountdownValue -= 1;
    }
    // Deactivating stops this sequence only once it next waits, so the steps up to the
    // frame wait still run.
    if (gameObject().name() != kStayingOverlayName) gameObject().SetActive(false);
    coolingDown = false;
    co_await platform::NextFrame{};
}

}  // namespace brevlo
