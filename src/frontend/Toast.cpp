/*
 * A single remaining-time counter drives the message: Show refills it, Update drains it and
 * derives the panel's opacity from it, and at zero the panel is hidden.
 */
#include "frontend/Toast.h"

#include <algorithm>
#include <string>

#include "platform/scene/World.h"
#include "platform/services/Services.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace brevlo {

using namespace platform;

void Toast::Show(std::string_view text) {
    if (Text* label = message.Get()) label->text = std::string(text);
    left_ = kShownSeconds + 2 * kFadeSeconds;
    if (SceneObject* p = panel.Get()) p->SetActive(true);
    if (CanvasGroup* g = group.Get()) g->alpha = 0;
}

void Toast::Tell(World& world, std::string_view text) {
    if (Toast* toast = world.FindObjectOfType<Toast>()) toast->Show(text);
}

bool Toast::OpenAddress(World& world, std::string_view url) {
    if (UrlOpener::Current().Open(url)) return true;
    Tell(world, kNoStoreApp);
    return false;
}

void Toast::Update() {
    if (left_ <= 0) return;
    left_ -= Time::unscaledDeltaTime();
    const float total = kShownSeconds + 2 * kFadeSeconds;
    const float shown = total - left_;
    // Elapsed and remaining time mirror each other, so one ramp serves both fades: of 2.9 s in
    // total, 0.125 s after the start or before the end gives 0.5, and the clamp holds 1 in
    // between.
    const float alpha = std::clamp(std::min(shown, left_) / kFadeSeconds, 0.0f, 1.0f);
    if (CanvasGroup* g = group.Get()) g->alpha = alpha;
    if (left_ <= 0)
        if (SceneObject* p = panel.Get()) p->SetActive(false);
}

}  // namespace brevlo
