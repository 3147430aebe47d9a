// The main menu's two components: start-up after a paused level, Play and Exit with
// their events (trailing spaces included), the exit confirmation's states, the panels and
// the menu buttons they hide, and the rating widget.
#include "frontend/FrontendTestWorld.h"
#include "frontend/TovoMainMenu.h"
#include "frontend/TovoMainMenuScript.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brevlo;
using frontendtest::FrontendTest;
using platform::SceneObject;

namespace {

// Puts both menu components on one object and wires them to plain named objects that stand for the
// panels, buttons and stars. Recording doubles replace analytics and the address opener, so a test
// reads back what a press reported or opened. Tests call the handlers directly and need StartScene
// first.
class MainMenuTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // The doubles are members of the fixture, so TearDown must set both pointers back to null
        // before the fixture goes away.
        platform::AnalyticsClient::SetCurrent(&events);
        platform::UrlOpener::SetCurrent(&opener);
        // The scenes are empty, since only the active name is checked. Their order counts: the
        // spin wheel test expects the second one, TovoMainMenu.
        for (const char* scene : {"TovoBoot", "TovoMainMenu", "TovoLevelSelection"})
            world.scenes().Register(scene, [](platform::World&) {});
        platform::World::BuildScope scope(world);
        SceneObject& o = world.CreateObject("TovoMainMenu");
        menu = &o.AddComponent<TovoMainMenu>();
        script = &o.AddComponent<TovoMainMenuScript>();
        for (const char* name : {"exitPanel", "MAINMNNU", "moreapps", "RateUSx", "submitButton", "ThanksText"})
            objects.push_back(&world.CreateObject(name));
        menu->exitPanel = Get("exitPanel");
        menu->MAINMNNU = Get("MAINMNNU");
        menu->moreapps = Get("moreapps");
        menu->RateUSx = Get("RateUSx");
        script->MoreAppsPanel = Get("moreapps");
        script->RateUsPanel = Get("RateUSx");
        script->submitButton = Get("submitButton");
        script->ThanksText = Get("ThanksText");
        // All the panels but MAINMNNU start hidden, so a later check that one is shown proves that
        // a handler showed it.
        Get("exitPanel")->SetActive(false);
        Get("moreapps")->SetActive(false);
        Get("RateUSx")->SetActive(false);
        Get("submitButton")->SetActive(false);
        Get("ThanksText")->SetActive(false);
        for (int i = 0; i < 3; ++i) menu->btns.push_back(&world.CreateObject("btn" + std::to_string(i)));
        for (int i = 0; i < 5; ++i) {
            script->EmptyStars.push_back(&world.CreateObject("EmptyStars" + std::to_string(i)));
            SceneObject& filled = world.CreateObject("FilledStars" + std::to_string(i));
            // Filled stars start dark while the empty ones stay lit, the state of a menu that has
            // no rating yet.
            filled.SetActive(false);
            script->FilledStars.push_back(&filled);
        }
    }
    void TearDown() override {
        platform::AnalyticsClient::SetCurrent(nullptr);
        platform::UrlOpener::SetCurrent(nullptr);
        // The quit flag belongs to the application, not the fixture. Without this reset, the test
        // that presses Yes would leave it set for the test that expects no quit.
        platform::Application::ResetQuit();
        FrontendTest::TearDown();
    }
    // Hidden objects are found too, which lets Shown ask about a closed panel. Shown does not
    // check for null, so the name must be one that exists.
    SceneObject* Get(const std::string& name) { return world.FindAny(name); }
    bool Shown(const std::string& name) { return Get(name)->activeSelf(); }
    // Which filled stars are lit, as "11100".
    std::string Stars() {
        std::string lit;
        for (const auto& star : script->FilledStars) lit += star->activeSelf() ? '1' : '0';
        return lit;
    }
    bool ButtonsShown() {
        // One hidden button is enough for false. An empty list would count as shown, so the three
        // buttons from SetUp are needed.
        for (const auto& b : menu->btns)
            if (!b->activeSelf()) return false;
        return true;
    }

    platform::MemoryAnalytics events;
    platform::RecordingUrlOpener opener;
    TovoMainMenu* menu = nullptr;
    TovoMainMenuScript* script = nullptr;
    std::vector<SceneObject*> objects;
};

TEST_F(MainMenuTest, StartingAfterAPausedLevelRestoresTimeSoundAndMusic) {
    // Recreates what a paused level leaves behind: stopped time, paused audio and music turned
    // down to 0.2.
    platform::Time::SetTimeScale(0);
    platform::AudioListener::SetPause(true);
    platform::AudioSource* music = nullptr;
    {
        // The music object has to exist before StartScene, because its volume is checked right
        // after start-up, with no frame run in between.
        platform::World::BuildScope scope(world);
        music = &world.CreateObject("BgSound").AddComponent<platform::AudioSource>();
        music->volume = 0.2f;
    }
    StartScene();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::IsPaused());
    EXPECT_EQ(music->volume, 1.0f);
}

TEST_F(MainMenuTest, ButtonsReportTheirEventsWithTheTrailingSpace) {
    StartScene();
    // Play only asks for the level selection scene. The change waits for the Frame below, so the
    // other five handlers still run in this scene.
    menu->Play();
    menu->Exit();
    menu->No();
    menu->RateUs();
    menu->MoreApps();
    menu->Yes();
    EXPECT_EQ(events.events(),
              (std::vector<std::string>{"Play _", "Exit _", "Exit_No_", "Rate _", "More _", "Exit_Yes_"}));
    EXPECT_TRUE(platform::Application::isQuitting());
    // Two addresses for six presses. The count alone does not tell which handlers opened them.
    EXPECT_EQ(opener.count, 2);
    Frame();
    EXPECT_EQ(world.scenes().activeName(), "TovoLevelSelection");
}

TEST_F(MainMenuTest, ExitConfirmationSwapsPanelsAndItsCloseButtonHidesOnlyItself) {
    StartScene();
    menu->Exit();
    EXPECT_TRUE(Shown("exitPanel"));
    EXPECT_FALSE(Shown("MAINMNNU"));
    menu->No();
    EXPECT_FALSE(Shown("exitPanel"));
    EXPECT_TRUE(Shown("MAINMNNU"));
    // No brought the menu back, but FalseExitPanel closes the confirmation alone, so this second
    // round ends with both panels hidden.
    menu->Exit();
    menu->FalseExitPanel();
    EXPECT_FALSE(Shown("exitPanel"));
    EXPECT_FALSE(Shown("MAINMNNU"));
    EXPECT_FALSE(platform::Application::isQuitting());
}

TEST_F(MainMenuTest, MoreAppsHidesTheMenuButtonsAndEitherCloseShowsThemAgain) {
    StartScene();
    menu->Moreapppanel();
    EXPECT_TRUE(Shown("moreapps"));
    for (const auto& b : menu->btns) EXPECT_FALSE(b->activeSelf());
    menu->crossMoreapppanel();
    EXPECT_FALSE(Shown("moreapps"));
    EXPECT_TRUE(ButtonsShown());
    // Opening the panel hides the buttons again. Without this step they would already be shown,
    // and the check after crossRateuspanel would prove nothing.
    menu->Moreapppanel();
    script->RateUs();
    menu->crossRateuspanel();
    EXPECT_FALSE(Shown("RateUSx"));
    EXPECT_TRUE(ButtonsShown());
    // This is the script's own MoreApps, which shows the panel. The menu component has a method of
    // the same name that reports an event.
    script->MoreApps();
    EXPECT_TRUE(Shown("moreapps"));
    script->OnCancel();
    EXPECT_FALSE(Shown("moreapps"));
}

TEST_F(MainMenuTest, RatingShowsThatManyStarsAndThanksOrTheStoreButton) {
    // The index counts from zero, so 2 lights three stars, "11100". Indexes past the end light all
    // five and -1 lights none. From 3 up the submit button shows, below that the thanks text, and
    // never both.
    struct Case {
        int i;
        const char* stars;
        bool submit, thanks;
    };
    StartScene();
    // In order: each press replaces the last rating at once.
    for (const Case c : {Case{2, "11100", false, true}, Case{3, "11110", true, false}, Case{0, "10000", false, true},
                         Case{4, "11111", true, false}, Case{9, "11111", true, false}, Case{-1, "00000", false, true}}) {
        // Going from 3 to 0 must put out three stars and swap the submit button for the thanks
        // text, so nothing may carry over from the case before.
        script->ActivateStars(c.i);
        EXPECT_EQ(Stars(), c.stars) << c.i;
        EXPECT_EQ(Shown("submitButton"), c.submit) << c.i;
        EXPECT_EQ(Shown("ThanksText"), c.thanks) << c.i;
    }
    // Lighting stars never touches the empty ones beneath.
    for (const auto& star : script->EmptyStars) EXPECT_TRUE(star->activeSelf());
    // Choosing a rating opens no address by itself, even when it brings up the submit button.
    EXPECT_EQ(opener.count, 0);
}

TEST_F(MainMenuTest, ResetClearsTheRatingAndShowsEveryEmptyStar) {
    StartScene();
    // ActivateStars leaves the empty stars alone, so one is hidden by hand here. Otherwise the
    // last loop would pass even if OnReset did nothing for them.
    script->EmptyStars[1]->SetActive(false);
    // Index 3 lights four stars and shows the submit button, which gives OnReset something to
    // clear.
    script->ActivateStars(3);
    script->OnReset();
    EXPECT_EQ(Stars(), "00000");
    EXPECT_FALSE(Shown("submitButton"));
    EXPECT_FALSE(Shown("ThanksText"));
    for (const auto& star : script->EmptyStars) EXPECT_TRUE(star->activeSelf());
}

TEST_F(MainMenuTest, EnableMenuTogglesTheObjectItIsGivenAndSpinWheelOpensTheSecondScene) {
    StartScene();
    SceneObject& panel = *Get("moreapps");
    // SetUp left this panel hidden, so the first call shows it and the second hides it.
    script->EnableMenu(panel);
    EXPECT_TRUE(panel.activeSelf());
    script->EnableMenu(panel);
    EXPECT_FALSE(panel.activeSelf());
    script->OnSpinWheel();
    Frame();
    EXPECT_EQ(world.scenes().activeName(), "TovoMainMenu");
}

}  // namespace
