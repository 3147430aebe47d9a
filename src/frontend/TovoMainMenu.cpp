/*
 * Turns button presses into panel switches, scene loads or store pages, with most handlers logging
 * an event after acting. Exit and No are opposites that swap the menu with the confirmation panel.
 * The more-apps panel instead hides the individual buttons in btns while it is open, so its
 * closing handler has to show them again.
 */
#include "frontend/TovoMainMenu.h"

#include "BuildSettings.h"
#include "frontend/Toast.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "level/LevelKit.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "progress/CustomAnalytics.h"

namespace brevlo {

using namespace platform;

void TovoMainMenu::Start() {
    Time::SetTimeScale(1);
    AudioListener::SetPause(false);
    if (SceneObject* music = world().Find("BgSound"))
        if (AudioSource* source = music->GetComponent<AudioSource>()) source->volume = 1;
}

void TovoMainMenu::Play() {
    world().scenes().LoadScene("TovoLevelSelection");
    CustomAnalytics::logLevelStarted("Play ", "");
}

void TovoMainMenu::Exit() {
    LevelKit::SetActive(MAINMNNU, false);
    LevelKit::SetActive(exitPanel, true);
    CustomAnalytics::logLevelStarted("Exit ", "");
}

void TovoMainMenu::Yes() {
    Application::Quit();
    CustomAnalytics::logLevelStarted("Exit_Yes", "");
}

void TovoMainMenu::No() {
    LevelKit::SetActive(MAINMNNU, true);
    LevelKit::SetActive(exitPanel, false);
    CustomAnalytics::logLevelStarted("Exit_No", "");
}

// Unlike No, this leaves the menu object as it is and logs nothing.
void TovoMainMenu::FalseExitPanel() { LevelKit::SetActive(exitPanel, false); }

void TovoMainMenu::Moreapppanel() {
    LevelKit::SetActive(moreapps, true);
    ShowButtons(false);
}

void TovoMainMenu::crossMoreapppanel() {
    LevelKit::SetActive(moreapps, false);
    ShowButtons(true);
}

void TovoMainMenu::crossRateuspanel() {
    LevelKit::SetActive(RateUSx, false);
    ShowButtons(true);
}

void TovoMainMenu::RateUs() {
    // The result can be ignored because OpenAddress already tells the player about a failure; the
    // event is logged either way.
    Toast::OpenAddress(world(), build::kStoreUrl);
    CustomAnalytics::logLevelStarted("Rate ", "");
}

void TovoMainMenu::MoreApps() {
    Toast::OpenAddress(world(), build::kDeveloperUrl);
    CustomAnalytics::logLevelStarted("More ", "");
}

void TovoMainMenu::ShowButtons(bool shown) {
    for (const Ref<SceneObject>& button : btns) LevelKit::SetActive(button, shown);
}


}  // namespace brevlo
