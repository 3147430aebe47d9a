/*
 * Shows and hides menu panels and keeps the rating widget consistent by clearing its previous
 * state before showing a new one. No rating is stored: the active objects are the only record of
 * it.
 */
#include "frontend/TovoMainMenuScript.h"

#include <cstddef>

#include "level/LevelKit.h"
#include "platform/scene/World.h"

namespace brevlo {

using namespace platform;

void TovoMainMenuScript::MoreApps() { LevelKit::SetActive(MoreAppsPanel, true); }
void TovoMainMenuScript::OnCancel() { LevelKit::SetActive(MoreAppsPanel, false); }
void TovoMainMenuScript::RateUs() { LevelKit::SetActive(RateUsPanel, true); }

void TovoMainMenuScript::ActivateStars(int i) {
    LevelKit::SetActive(submitButton, false);
    LevelKit::SetActive(ThanksText, false);
    for (const Ref<SceneObject>& star : FilledStars) LevelKit::SetActive(star, false);
    // This test must come before the cast below: a negative i converted to size_t would be huge
    // and light every star.
    if (i < 0) {
        LevelKit::SetActive(ThanksText, true);
        return;
    }
    // The empty stars stay underneath, so an unlit star reads as empty.
    for (std::size_t k = 0; k <= static_cast<std::size_t>(i) && k < FilledStars.size(); ++k)
        LevelKit::SetActive(FilledStars[k], true);
    // For example, i = 3 lights stars 0 to 3 and offers submit, while i = 2 lights three and shows
    // the thanks.
    LevelKit::SetActive(i >= kSubmitFromStar ? submitButton : ThanksText, true);
}

void TovoMainMenuScript::OnReset() {
    for (const Ref<SceneObject>& star : EmptyStars) LevelKit::SetActive(star, true);
    for (const Ref<SceneObject>& star : FilledStars) LevelKit::SetActive(star, false);
    LevelKit::SetActive(submitButton, false);
    LevelKit::SetActive(ThanksText, false);
}

void TovoMainMenuScript::EnableMenu(SceneObject& menu) { menu.SetActive(!menu.activeSelf()); }

void TovoMainMenuScript::OnSpinWheel() { world().scenes().LoadScene(1); }

}  // namespace brevlo
