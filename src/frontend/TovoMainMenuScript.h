#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace brevlo {

// The main menu's panels as the player opens them, the five-star rating widget and a
// generic show/hide toggle. The widget opens nothing itself: four or five stars offer
// the submit button (bound to a store link), one to three end with a thank-you.
class TovoMainMenuScript : public platform::Component {
public:
    static constexpr int kSubmitFromStar = 3;  // i of ActivateStars: four stars and up

    platform::Ref<platform::SceneObject> MoreAppsPanel;
    platform::Ref<platform::SceneObject> RateUsPanel;
    std::vector<platform::Ref<platform::SceneObject>> EmptyStars;
    std::vector<platform::Ref<platform::SceneObject>> FilledStars;  // entry 0 is the first star
    platform::Ref<platform::SceneObject> submitButton;
    platform::Ref<platform::SceneObject> ThanksText;

    void MoreApps();
    void OnCancel();
    void RateUs();
    // Shows a rating of i + 1 stars; a negative i shows only the thanks.
    void ActivateStars(int i);
    void OnReset();
    void EnableMenu(platform::SceneObject& menu);
    void OnSpinWheel();
};

}  // namespace brevlo
