#include "frontend/TovoMainMenuScript.h"

#include <cstddef>

#include "platform/scene/World.h"

namespace brevlo {

using namespace platform;

namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void TovoMainMenuScript::MoreApps() { SetActive(MoreAppsPanel, true); }
void TovoMainMenuScript::OnCancel() { SetActive(MoreAppsPanel, false); }
void TovoMainMenuScript::RateUs() { SetActive(RateUsPanel, true); }

void TovoMainMenuScript::ActivateStars(int i) {
    SetActive(submitButton, false);
    SetActive(ThanksText, false);
    for (const Ref<SceneObject>& star : FilledStars) SetActive(star, false);
    if (i < 0) {
        SetActive(ThanksText, true);
        return;
    }
    // The empty stars stay underneath, so an unlit star reads as empty.
    for (std::size_t k = 0; k <= static_cast<std::size_t>(i) && k < FilledStars.size(); ++k)
        SetActive(FilledStars[k], true);
    SetActive(i >= kSubmitFromStar ? submitButton : ThanksText, true);
}

void TovoMainMenuScript::OnReset() {
    for (const Ref<SceneObject>& star : EmptyStars) SetActive(star, true);
    for (const Ref<SceneObject>& star : FilledStars) SetActive(star, false);
    SetActive(submitButton, false);
    SetActive(ThanksText, false);
}

void TovoMainMenuScript::EnableMenu(SceneObject& menu) { menu.SetActive(!menu.activeSelf()); }

void TovoMainMenuScript::OnSpinWheel() { world().scenes().LoadScene(1); }

}  // namespace brevlo
