#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace brevlo {

// The home screen's start-up, Play, the exit confirmation, the two store buttons and the
// closing of the more-apps and rate-us panels. Every operation is bound to a button.
class TovoMainMenu : public platform::Component {
public:
    platform::Ref<platform::SceneObject> exitPanel;
    platform::Ref<platform::SceneObject> MAINMNNU;
    platform::Ref<platform::SceneObject> moreapps;
    platform::Ref<platform::SceneObject> RateUSx;
    std::vector<platform::Ref<platform::SceneObject>> btns;

    // A level left paused may have stopped time and sound; the menu starts both again.
    void Start() override;

    void Play();
    void Exit();
    void Yes();
    void No();
    void FalseExitPanel();
    void Moreapppanel();
    void crossMoreapppanel();
    void crossRateuspanel();
    void RateUs();
    void MoreApps();

private:
    void ShowButtons(bool shown);
};

}  // namespace brevlo
