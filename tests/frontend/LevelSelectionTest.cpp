// The level selection: set-up on an empty store, pages and locks from the stored keys,
// the fly-in's timing, one load however many clicks, the loading percentage, and where
// the delayed load goes.
#include "frontend/FrontendTestWorld.h"
#include "frontend/TovoLevelController.h"
#include "platform/audio/AudioListener.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/ProgressKeys.h"

#include <gtest/gtest.h>

#include <string>

using namespace brevlo;
using frontendtest::FrontendTest;
using platform::Prefs;
using platform::SceneObject;

namespace {

// The content's x for each page, indexed by page number. Build() hands the same values to the
// controller, so the expected positions and the scene's cannot drift apart.
constexpr float kPageX[] = {0, -1000, -2000};

// Building the scene is kept apart from SetUp so that a test can first store the keys it needs.
// Enter() then builds and runs the zero-length first frame, after which the controller has read
// the keys. Tests that call a controller method without entering use Build() alone.
class LevelSelectionTest : public FrontendTest {
protected:
    // The base set-up goes first because it installs the store and makes the world current.
    void SetUp() override {
        FrontendTest::SetUp();
        platform::AnalyticsClient::SetCurrent(&events);
        // The scenes are registered with empty builders: loading one changes the active name,
        // which is all these tests look at.
        for (const char* scene : {"TovoBoot", "TovoMainMenu", "TovoLevelSelection", "TovoVehicleSelection", "TovoGamePlay"})
            world.scenes().Register(scene, [](platform::World&) {});
    }
    void TearDown() override {
        // The client points at this fixture's own member, so it must be detached before the
        // fixture is destroyed.
        platform::AnalyticsClient::SetCurrent(nullptr);
        FrontendTest::TearDown();
    }

    // The screen as the scene lays it out: ten buttons below their places, each with a
    // shown lock, three pages.
    void Build() {
        platform::World::BuildScope scope(world);
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<platform::RectTransform>();
        controller = &world.CreateObject("TovoLevelController").AddComponent<TovoLevelController>();
        SceneObject& content = world.CreateObject("content", &canvas);
        content.AddComponent<platform::RectTransform>();
        controller->content = &content;
        for (int i = 0; i < 10; ++i) {
            SceneObject& place = world.CreateObject("btnPos" + std::to_string(i), &content);
            // Each place shares its button's x and differs in y, 50 against -700, so the fly-in is
            // purely vertical. Button 9 must end at (900, 50).
            place.AddComponent<platform::RectTransform>().SetPoint({0.5f, 0.5f}, {i * 100.0f, 50}, {80, 80});
            controller->btnPos.push_back(place.GetComponent<platform::RectTransform>());
            SceneObject& button = world.CreateObject("OnClick" + std::to_string(i + 1), &content);
            button.AddComponent<platform::RectTransform>().SetPoint({0.5f, 0.5f}, {i * 100.0f, -700}, {80, 80});
            // Starts below full size so that a test can see a click bring the chosen button to
            // scale 1.
            button.transform().SetLocalScale({0.8f, 0.8f, 1});
            controller->levelBtns.push_back(&button);
            // Locks start shown, so a '-' in Locks() means the controller hid that one.
            controller->locks.push_back(&world.CreateObject("locks" + std::to_string(i), &button));
        }
        for (float x : kPageX) controller->pos.push_back({x, 0});
        SceneObject& loading = world.CreateObject("loading");
        // Hidden at first, so finding it active later proves that a click was accepted.
        loading.SetActive(false);
        controller->loading = &loading;
        controller->levelselection = &world.CreateObject("levelselection");
        controller->loadText = &world.CreateObject("loadText").AddComponent<platform::Text>();
        platform::Image& bar = world.CreateObject("inner").AddComponent<platform::Image>();
        bar.fillMethod = platform::Image::FillMethod::Horizontal;
        controller->inner = &bar;
    }
    // Keys must be stored before this call, since it includes the controller's first frame.
    void Enter() {
        Build();
        StartScene();
    }
    // One character per level, in order: 'L' for a shown lock, '-' for a hidden one. With
    // LevelLock at 3 the result is "---LLLLLLL".
    std::string Locks() {
        std::string shown;
        for (const auto& lock : controller->locks) shown += lock->activeSelf() ? 'L' : '-';
        return shown;
    }
    float ContentX() { return controller->content->GetComponent<platform::RectTransform>()->LocalPosition().x; }
    // Runs frames until the scene changes (at most `seconds`); returns the scene then.
    std::string SceneAfter(double seconds) {
        // The limit counts from the current time, not from StartScene. On a timeout the name is
        // still empty, so "" means that no scene was loaded.
        const double until = Now() + seconds;
        while (Now() < until && world.scenes().activeName().empty()) Frame();
        return world.scenes().activeName();
    }

    platform::MemoryAnalytics events;
    TovoLevelController* controller = nullptr;
};

TEST_F(LevelSelectionTest, FirstEntrySeedsTheKeysOpensLevelOneOnPageZeroAndReportsIt) {
    // A stopped clock and paused audio stand in for what an earlier scene may leave behind;
    // entering must undo both.
    platform::Time::SetTimeScale(0);
    platform::AudioListener::SetPause(true);
    Enter();
    EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 1);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 1);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::IsPaused());
    EXPECT_EQ(Locks(), "-LLLLLLLLL");
    EXPECT_EQ(ContentX(), 0.0f);
    EXPECT_EQ(events.events(), std::vector<std::string>{"Select_Level_1"});
}

TEST_F(LevelSelectionTest, AStoredZeroIsTreatedAsMissing) {
    Prefs::SetInt(keys::LevelLock, 0);
    Prefs::SetInt(keys::CurrentLevel, 0);
    Enter();
    EXPECT_EQ(Prefs::GetInt(keys::LevelLock), 1);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 1);
}

TEST_F(LevelSelectionTest, PagesAndLocksFollowTheStoredKeys) {
    struct Case {
        int levelLock, currentLevel;
        const char* locks;
        int page;
    };
    // The page follows CurrentLevel alone: 1 to 4 on page 0, 5 to 8 on page 1, 9 and 10 on page 2,
    // even when that level is still locked. A level past the tenth falls back to page 0, and a
    // LevelLock of 40 simply opens all ten.
    for (const Case c : {Case{1, 1, "-LLLLLLLLL", 0}, Case{4, 4, "----LLLLLL", 0}, Case{7, 5, "-------LLL", 1},
                         Case{7, 9, "-------LLL", 2}, Case{7, 10, "-------LLL", 2}, Case{7, 12, "-------LLL", 0},
                         Case{3, 8, "---LLLLLLL", 1}, Case{40, 2, "----------", 0}}) {
        // All cases share one world, so the previous case's objects go first, and the frame count
        // restarts to match the new scene's start.
        world.UnloadSceneObjects(world.activeScene());
        frames = 0;
        Prefs::SetInt(keys::LevelLock, c.levelLock);
        Prefs::SetInt(keys::CurrentLevel, c.currentLevel);
        Enter();
        EXPECT_EQ(Locks(), c.locks) << c.levelLock;
        EXPECT_EQ(controller->counter, c.page) << c.currentLevel;
        EXPECT_EQ(ContentX(), kPageX[c.page]) << c.currentLevel;
    }
}

TEST_F(LevelSelectionTest, ButtonsFlyInOneAfterAnotherWhileClicksAreAlreadyTaken) {
    Enter();
    auto y = [&](int i) { return controller->levelBtns[i]->transform().localPosition().y; };
    // Button i starts 0.1 + 0.4 i s in; the last of ten at 3.7 s.
    RunUntil(0.45);
    // At 0.45 s button 0 has been moving since 0.1 s, while button 1 waits until 0.5 s.
    EXPECT_GT(y(0), -700.0f);
    EXPECT_EQ(y(1), -700.0f);
    RunUntil(3.65);
    EXPECT_EQ(y(9), -700.0f);
    RunUntil(3.8);
    EXPECT_GT(y(9), -700.0f);
    // This is 1.1 s after the last button started, by when each must have settled on its place.
    RunUntil(4.8);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(y(i), 50.0f, 1e-3f) << i;
    EXPECT_NEAR(controller->levelBtns[9]->transform().localPosition().x, 900.0f, 1e-3f);
}

TEST_F(LevelSelectionTest, ALockedLevelRefusesAndAnUnlockedOneLoadsTheLevelTenSecondsLater) {
    Prefs::SetInt(keys::LevelLock, 3);
    Enter();
    // OnClick takes the level number counted from 1, while levelBtns counts from 0. Level 2 is
    // therefore levelBtns[1] below.
    controller->OnClick(4);
    EXPECT_FALSE(controller->pressed);
    EXPECT_FALSE(controller->loading->activeSelf());
    controller->OnClick(2);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 2);
    EXPECT_TRUE(controller->loading->activeSelf());
    EXPECT_FALSE(controller->levelselection->activeSelf());
    EXPECT_EQ(controller->levelBtns[1]->transform().localScale(), platform::Vec3(1, 1, 1));
    // The two waits add up: nothing may load in the first 9.9 s after the click, and the load must
    // come within the following second.
    EXPECT_EQ(SceneAfter(9.9), "");
    EXPECT_EQ(SceneAfter(1.0), "TovoGamePlay");
}

TEST_F(LevelSelectionTest, TwoQuickClicksLoadOnceTheFirstLevel) {
    Prefs::SetInt(keys::LevelLock, 5);
    Enter();
    controller->OnClick(3);
    // One extra click lands in the same frame as the first and another a frame later, so both
    // moments are covered. Had level 5 won, the scene would be TovoGamePlay; had level 1 won, the
    // stored level would not be 3.
    controller->OnClick(5);
    Frame();
    controller->OnClick(1);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 3);
    EXPECT_EQ(SceneAfter(11), "TovoVehicleSelection");
}

TEST_F(LevelSelectionTest, LevelsOneAndThreeGoThroughTheGarageEveryOtherStraightToTheLevel) {
    for (int level = 1; level <= 7; ++level) {
        Prefs::SetInt(keys::CurrentLevel, level);
        Build();
        // Called directly to skip the ten-second wait. The name is read after one more frame, in
        // which the requested load takes effect.
        controller->LoadGamePlay();
        Frame();
        EXPECT_EQ(world.scenes().activeName(), level == 1 || level == 3 ? "TovoVehicleSelection" : "TovoGamePlay")
            << level;
    }
}

TEST_F(LevelSelectionTest, PercentIsTruncatedAndNeverAboveAHundred) {
    struct Case {
        float filling;
        const char* text;
    };
    // Unlike Tovosliderloading::Percent, which rounds, 0.999 stays at 99% here, so 100% appears
    // only once the bar is full. Overfilled values are capped.
    for (const Case c : {Case{0, "0%"}, Case{0.37f, "37%"}, Case{0.999f, "99%"}, Case{1, "100%"}, Case{1.6f, "100%"}})
        EXPECT_EQ(TovoLevelController::Percent(c.filling), c.text) << c.filling;
}

TEST_F(LevelSelectionTest, TheBarFillsAtFifteenPercentASecondFromTheClick) {
    Enter();
    RunUntil(1);
    controller->OnClick(1);
    // The click itself writes no text; the percentage first appears with a later frame.
    EXPECT_EQ(controller->loadText->text, "");
    // Two seconds of frames add up to a hair under 0.3 in float: the truncated text says
    // 29% until the next frame.
    RunUntil(3 + 1 / 60.0);
    EXPECT_EQ(controller->loadText->text, "30%");
    EXPECT_NEAR(controller->inner->fillAmount(), 0.3f, 0.01f);
    // 6.7 s at 0.15 a second is 1.005, just past full, so this also checks that the fill stops at
    // 1.
    RunUntil(1 + 6.7);
    EXPECT_EQ(controller->loadText->text, "100%");
    EXPECT_EQ(controller->inner->fillAmount(), 1.0f);
}

TEST_F(LevelSelectionTest, BackReportsAndOpensTheMenuAtOnce) {
    Enter();
    controller->GotoMenu();
    EXPECT_TRUE(events.Has("Level_Back_"));
    // A single frame is enough here, in contrast to the ten-second delay after choosing a level.
    Frame();
    EXPECT_EQ(world.scenes().activeName(), "TovoMainMenu");
}

TEST_F(LevelSelectionTest, PageArrowsStayWithinThePagesAndRestAfterAChoice) {
    Enter();
    // Going back from the first page and forward three times from it both run past an end, and
    // neither may wrap round.
    controller->PreviousPage();
    EXPECT_EQ(controller->page(), 0);
    controller->NextPage();
    controller->NextPage();
    controller->NextPage();
    EXPECT_EQ(controller->page(), 2);
    // The page number changes at once but the content slides there, so its position is checked
    // only after a second.
    RunUntil(1);
    EXPECT_NEAR(ContentX(), kPageX[2], 1e-3f);
    controller->OnClick(1);
    controller->PreviousPage();
    EXPECT_EQ(controller->page(), 2);
}

}  // namespace
