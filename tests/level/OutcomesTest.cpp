/*
 * Takes the level director through pause, win, crash, water, time-over and navigation, and reads
 * back flags, panels, time scale, stored progress and reported events. The tests share the world,
 * store and flags that LevelTest provides; Play(n) brings a level to the point where it is being
 * played. Tests that call GameOver or TimeOver directly set flags().gameOver first. Some objects
 * are hidden only when the frame ends, so a Frame() stands between an outcome and the checks on
 * them. Underneath runs one rule: the first outcome wins, and later contacts, pauses or
 * completions change nothing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelTestWorld.h"
#include "level/CheckLevelComplete.h"
#include "platform/app/Application.h"
#include "platform/ui/Button.h"

namespace leveltest {
namespace {

class LevelOutcomes : public LevelTest {
protected:
    // The scenes get loaders that build nothing, so a navigation can really switch to one of them
    // by name without its content.
    void SetUp() override {
        LevelTest::SetUp();
        for (const char* scene : {"TovoGamePlay", "TovoLevelSelection", "TovoVehicleSelection", "TovoMainMenu"})
            world.scenes().RegisterExtra(scene, [](platform::World&) {});
    }
    // The scene a navigation asked for, applied at the end of the frame.
    std::string LoadedScene() {
        // A requested load stays pending until the frame end is flushed; read earlier, the active
        // name would still be that of the old scene.
        world.FlushFrameEnd();
        return world.scenes().activeName();
    }
    float TimeScale() const { return world.time().timeScale; }
};

// Level 2 is played with the lifter, so resuming has to bring back the lifter's controls and leave
// the car's Gas pedal hidden. The body is checked both ways: kinematic while paused, driven by
// physics again afterwards.
TEST_F(LevelOutcomes, PauseFreezesTheLevelAndResumeRestoresTheLiftersHud) {
    auto& gp = Play(2);
    gp.Pause();
    EXPECT_TRUE(flags().pause);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(Active("pausePanel"));
    EXPECT_FALSE(Active("water"));
    EXPECT_FALSE(Active("Caminfo"));
    EXPECT_FALSE(Active("dummyTruck")) << "levels 2 and 4 hide the truck model while paused";
    // These controls are hidden by a scale of 0, not by deactivating them, so the check reads the
    // scale.
    EXPECT_EQ(ScaleX("controlBt"), 0);
    EXPECT_FALSE(Active("lifterSlider"));
    EXPECT_TRUE(Body("cars0").isKinematic());
    EXPECT_EQ(Count("GP_Pause_2"), 1);

    // Taken after Pause, so the comparison can be exact: with the time scale at 0, a second of
    // frames must take nothing at all off the timer.
    const float left = timer().time;
    Run(1.0);
    EXPECT_EQ(timer().time, left) << "the clock stands still while paused";

    gp.Resume();
    EXPECT_FALSE(flags().pause);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Active("pausePanel"));
    EXPECT_TRUE(Active("water"));
    EXPECT_TRUE(Active("Caminfo"));
    EXPECT_TRUE(Active("lifterSlider"));
    EXPECT_TRUE(Active("dummyTruck"));
    EXPECT_EQ(ScaleX("controlBt"), 1);
    EXPECT_FALSE(Active("Gas")) << "the lifter layout returns";
    EXPECT_FALSE(Body("cars0").isKinematic());
    EXPECT_EQ(Count("GP_Resume_"), 1);
}

// The counterpart for a car level: Resume has to pick the layout by control mode, so here Gas
// returns and the lifter's Caminfo stays off. The vehicle that freezes and thaws is the truck, not
// one of the cars.
TEST_F(LevelOutcomes, ResumeInACarLevelBringsBackTheCarHud) {
    auto& gp = Play(5);
    gp.Pause();
    gp.Resume();
    EXPECT_TRUE(Active("Gas"));
    EXPECT_EQ(ScaleX("Right"), 1);
    EXPECT_FALSE(Active("Caminfo"));
    EXPECT_TRUE(Active("truck"));
    EXPECT_FALSE(Body("truck").isKinematic());
}

// One win: the level played, the stored LevelLock before it, the lock expected after it and the
// panel that must show. Winning raises the lock only when the level played equals it, and not past
// 7.
struct Completion {
    int level;
    int lockBefore;
    int lockAfter;
    const char* panel;
};

class LevelCompletion : public LevelOutcomes, public ::testing::WithParamInterface<Completion> {};

TEST_P(LevelCompletion, ShowsItsPanelAndUnlocksTheNextLevelUpToSeven) {
    const Completion c = GetParam();
    store.SetInt("LevelLock", c.lockBefore);
    auto& gp = Play(c.level);
    gp.LevelComplete();
    // What vanishes with the outcome stays to the end of the frame, in the card's picture.
    Frame();
    EXPECT_TRUE(flags().levelComplete);
    EXPECT_FALSE(flags().gameOver);
    EXPECT_TRUE(Active(c.panel));
    // Level 7 shows the game-complete panel in place of the usual one, so exactly one of the two
    // is up.
    EXPECT_EQ(Active("levelCompletePanel"), c.level != 7);
    EXPECT_EQ(store.GetInt("LevelLock"), c.lockAfter);
    EXPECT_FALSE(Active("truck"));
    EXPECT_FALSE(Active("dummyTruck"));
    EXPECT_FALSE(Active("water"));
    EXPECT_EQ(ScaleX("controlBt"), 0);
    EXPECT_EQ(Active("Complete"), c.level != 8);
    EXPECT_EQ(Active("Well"), c.level == 8);
    EXPECT_EQ(Count("GP_Success_" + std::to_string(c.level)), 1);
    // A second call finds the level already complete and must not report the success again.
    gp.LevelComplete();
    EXPECT_EQ(Count("GP_Success_" + std::to_string(c.level)), 1) << "won once";
}

// Level 3 with lock 3 unlocks 4, but with lock 5 it is a replay and leaves 5. Levels 7 and 8 leave
// their locks at 7 and 8, and a lock of 0 does not match level 1, so it stays 0.
INSTANTIATE_TEST_SUITE_P(Levels, LevelCompletion,
                         ::testing::Values(Completion{3, 3, 4, "levelCompletePanel"},
                                           Completion{3, 5, 5, "levelCompletePanel"},
                                           Completion{6, 6, 7, "levelCompletePanel"},
                                           Completion{7, 7, 7, "gameCompletePanel"},
                                           Completion{8, 8, 8, "levelCompletePanel"},
                                           Completion{1, 0, 0, "levelCompletePanel"}),
                         [](const auto& info) {
                             // Level 3 occurs twice, so the lock is part of the name: GoogleTest
                             // needs distinct names, here Level3Lock3 and Level3Lock5.
                             return "Level" + std::to_string(info.param.level) + "Lock" +
                                    std::to_string(info.param.lockBefore);
                         });

// Unlike a time-over, a crash leaves the time scale at 1 and the body to physics, so the wreck can
// go on moving behind the panel.
TEST_F(LevelOutcomes, GameOverMutesButKeepsTimeRunning) {
    auto& gp = Play(2);
    flags().gameOver = true;
    gp.GameOver();
    EXPECT_TRUE(Active("gameOverPanel"));
    EXPECT_TRUE(platform::AudioListener::IsPaused());
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Body("cars0").isKinematic());
    EXPECT_FALSE(Active("Caminfo"));
    EXPECT_TRUE(Active("water")) << "the water stays for the card's picture";
    Frame();
    EXPECT_FALSE(Active("dummyTruck"));
    EXPECT_FALSE(Active("water"));
    EXPECT_EQ(Count("GP_Fail_2"), 1);
    gp.Pause();
    EXPECT_FALSE(flags().pause) << "an ended level does not pause";
    EXPECT_FALSE(Active("pausePanel"));
}

// The alert sound is started by hand so that its stopping can be seen; muting the listener alone
// would leave it playing.
TEST_F(LevelOutcomes, TimeOverMutesFreezesAndSwitchesEveryCameraOff) {
    auto& gp = Play(5);
    Sound("TimeAlert").Play();
    flags().gameOver = true;
    gp.TimeOver();
    Frame();
    EXPECT_TRUE(Active("timeOverPanel"));
    EXPECT_TRUE(platform::AudioListener::IsPaused());
    EXPECT_FALSE(Sound("TimeAlert").isPlaying());
    EXPECT_TRUE(Body("truck").isKinematic());
    for (const char* name : {"truck", "dummyTruck", "controlBt", "mCam", "heliCam", "lifterCam"})
        EXPECT_FALSE(Active(name)) << name;
    EXPECT_EQ(Count("GP_TimesUP_5"), 1);
}

// The first contact sets gameOver; the two that follow, another crash tag and water, find it set
// and must add no second failure.
TEST_F(LevelOutcomes, HazardsFailTheLevelOnlyWhilePlaying) {
    Play(1);
    Collide("cars0", "TrafficCar");
    EXPECT_TRUE(flags().gameOver);
    EXPECT_TRUE(Active("gameOverPanel"));
    EXPECT_EQ(platform::Vibration::Count(), 1);
    EXPECT_EQ(haptics.count, 1);
    Collide("cars0", "Public");
    Script("cars0").OnTriggerEnter(Tagged("Water"));
    EXPECT_EQ(Count("GP_Fail_1"), 1) << "one outcome";
}

// Only the crash vibrates; falling into water ends the level with the same failure event but
// without it.
TEST_F(LevelOutcomes, WaterFailsWithoutVibration) {
    Play(1);
    Script("cars0").OnTriggerEnter(Tagged("Water"));
    EXPECT_TRUE(flags().gameOver);
    EXPECT_EQ(platform::Vibration::Count(), 0);
    EXPECT_EQ(Count("GP_Fail_1"), 1);
}

// Both kinds of hazard are tried, because collision and trigger reach the vehicle's script through
// different callbacks.
TEST_F(LevelOutcomes, APausedGameDoesNotFailOnContact) {
    auto& gp = Play(1);
    gp.Pause();
    Collide("cars0", "TrafficCar");
    Script("cars0").OnTriggerEnter(Tagged("Water"));
    EXPECT_FALSE(flags().gameOver);
    EXPECT_FALSE(Active("gameOverPanel"));
    EXPECT_EQ(platform::Vibration::Count(), 0);
    EXPECT_EQ(Count("GP_Fail_1"), 0);
}

TEST_F(LevelOutcomes, ContactAfterCompletionChangesNothing) {
    auto& gp = Play(1);
    gp.LevelComplete();
    Collide("cars0", "TrafficCar");
    EXPECT_FALSE(flags().gameOver);
    EXPECT_EQ(platform::Vibration::Count(), 0);
}

// A lost level stays lost: no completion path may follow a failure or a time-over.
TEST_F(LevelOutcomes, TimeOverWhileParkingStopsTheBarAndNeverCompletes) {
    store.SetInt("LevelLock", 1);
    Play(1);
    Script("cars0").OnTriggerStay(Tagged("Finish"));
    ASSERT_TRUE(Active("parkingBar"));
    Run(1.0);
    // The bar fills by half in a second, so 0.4 leaves a margin and still proves that it was
    // running.
    EXPECT_GT(bar().fill, 0.4f);
    // Less than one frame of 1/60 s, so the next frame runs the clock out.
    timer().time = 0.01f;
    Frame();
    ASSERT_TRUE(flags().gameOver);
    const float filled = bar().fill;
    EXPECT_TRUE(Active("timeOverPanel"));
    EXPECT_TRUE(Body("cars0").isKinematic()) << "frozen in the spot";
    // The unfilled half needs about one second, so three would complete the level if the bar were
    // still running.
    Run(3.0);
    EXPECT_FLOAT_EQ(bar().fill, filled) << "the bar stops filling";
    EXPECT_FALSE(flags().levelComplete);
    EXPECT_FALSE(Active("levelCompletePanel"));
    EXPECT_EQ(store.GetInt("LevelLock"), 1);
    EXPECT_EQ(Count("GP_Success_1"), 0);
}

// Tries three ways to win after the failure: the lifter marker, the bar's own check and a direct
// call.
TEST_F(LevelOutcomes, NoCompletionPathWinsALostLevel) {
    store.SetInt("LevelLock", 2);
    auto& gp = Play(2);
    flags().gameOver = true;
    gp.GameOver();
    SceneObject& load = world.CreateObject("load");
    auto& lifterTrigger = load.AddComponent<brevlo::CheckLevelComplete>();
    lifterTrigger.OnTriggerEnter(Tagged("LifterPoint"));
    bar().CheckForComplete();
    gp.LevelComplete();
    // Longer than the six seconds a marker completion waits, so a delayed win would have shown up
    // by now.
    Run(7.0);
    EXPECT_FALSE(flags().levelComplete);
    EXPECT_FALSE(Active("levelCompletePanel"));
    EXPECT_EQ(store.GetInt("LevelLock"), 2);
    EXPECT_EQ(Count("GP_Success_2"), 0);
}

// The marker sets levelComplete at once and shows the panel six seconds later. A TimeOver in
// between has to take gameOver back and let the wait run on to the panel and the unlock.
TEST_F(LevelOutcomes, AWaitingCompletionIsNotTurnedIntoAFailure) {
    store.SetInt("LevelLock", 2);
    auto& gp = Play(2);
    world.CreateObject("load").AddComponent<brevlo::CheckLevelComplete>().OnTriggerEnter(Tagged("LifterPoint"));
    ASSERT_TRUE(flags().levelComplete);
    flags().gameOver = true;  // a caller that does not look at the flags first
    gp.TimeOver();
    EXPECT_FALSE(flags().gameOver);
    EXPECT_FALSE(Active("timeOverPanel"));
    Run(6.1);
    EXPECT_TRUE(Active("levelCompletePanel"));
    EXPECT_EQ(store.GetInt("LevelLock"), 3);
}

TEST_F(LevelOutcomes, NavigationRestoresTimeAndLeavesTheScene) {
    struct Case {
        const char* operation;
        const char* scene;
        const char* event;  // empty: none
    };
    for (const Case c : {Case{"Replay", "TovoGamePlay", "GP_Replay_"}, Case{"SelectVehicle", "TovoVehicleSelection", ""},
                         Case{"GotoMenu", "TovoMainMenu", "GP_Home_"}, Case{"NextLevel", "TovoLevelSelection",
                                                                            "GP_Success_Next_"}}) {
        SCOPED_TRACE(c.operation);
        // The four rounds share one event log, so it is emptied to make the counts below belong to
        // this round.
        analytics.Clear();
        auto& gp = Play(4);
        store.SetInt("CurrentLevel", 4);
        // Navigation starts from a paused level, so the time scale of 1 below has to come from the
        // operation itself.
        gp.Pause();
        auto& button = world.CreateObject(c.operation).AddComponent<platform::Button>();
        // The operation is found by its name and run through a click, so the binding is tested
        // along with the method.
        ASSERT_TRUE(gp.BindButton(button, c.operation));
        button.onClick.Invoke();
        EXPECT_EQ(TimeScale(), 1);
        if (*c.event) {
            EXPECT_EQ(Count(c.event), 1);
        } else {
            EXPECT_EQ(analytics.events().size(), 2u) << "only the set-up and the pause reported";
        }
        EXPECT_EQ(store.GetInt("CurrentLevel"), std::string(c.operation) == "NextLevel" ? 5 : 4);
        EXPECT_EQ(LoadedScene(), c.scene);
    }
}

// From 7 the first call stores 8 but shows a panel and requests no scene; the second finds 8 and
// stores no 9.
TEST_F(LevelOutcomes, NextLevelAfterLevelSevenStaysAndShowsTheGameCompletePanel) {
    auto& gp = Play(7);
    gp.NextLevel();
    EXPECT_TRUE(Active("gameCompletePanel"));
    EXPECT_FALSE(world.scenes().HasPending());
    EXPECT_EQ(store.GetInt("CurrentLevel"), 8);
    gp.NextLevel();
    EXPECT_EQ(store.GetInt("CurrentLevel"), 8) << "nothing stored beyond 8";
}

// Build and StartScene stop at the mission panel, and StartLevel begins play. That gap lets the
// test show that the same focus loss is ignored before play and pauses during it.
TEST_F(LevelOutcomes, FocusLossAndBackgroundPauseOnlyDuringPlay) {
    auto& gp = Build(1);
    StartScene();
    platform::Application::NotifyFocus(false);
    EXPECT_FALSE(flags().pause) << "the mission panel is no play";
    gp.StartLevel();
    platform::Application::NotifyFocus(false);
    EXPECT_TRUE(flags().pause);
    EXPECT_TRUE(Active("pausePanel"));
    EXPECT_EQ(Count("GP_Pause_1"), 1);
    platform::Application::NotifyPause(true);
    EXPECT_EQ(Count("GP_Pause_1"), 1) << "already paused";
    gp.Resume();
    platform::Application::NotifyPause(true);
    EXPECT_TRUE(flags().pause);
    EXPECT_EQ(TimeScale(), 0);
    gp.Resume();
    platform::Application::NotifyFocus(true);
    EXPECT_FALSE(flags().pause) << "regaining focus does not pause";
    gp.LevelComplete();
    platform::Application::NotifyPause(true);
    EXPECT_FALSE(flags().pause) << "an ended level does not pause";
}

TEST_F(LevelOutcomes, EscapePausesDuringPlayAndResumesOnThePausePanel) {
    Play(3);
    PressKey(platform::Key::Escape);
    Frame();
    EXPECT_TRUE(flags().pause);
    EXPECT_TRUE(Active("pausePanel"));
    // A second frame without a new press: if the key still counted as pressed, this frame would
    // resume the game.
    Frame();
    EXPECT_TRUE(flags().pause) << "one press, one pause";
    PressKey(platform::Key::Escape);
    Frame();
    EXPECT_FALSE(flags().pause);
    EXPECT_FALSE(Active("pausePanel"));
    EXPECT_EQ(TimeScale(), 1);
}

TEST_F(LevelOutcomes, ALeftSceneStopsListeningForFocus) {
    const size_t before = platform::Application::ListenerCount();
    {
        // The block ends the reach of gp together with the object it refers to, which is destroyed
        // inside it.
        auto& gp = Play(1);
        EXPECT_GT(platform::Application::ListenerCount(), before);
        world.Destroy(gp.gameObject());
        Frame();
    }
    EXPECT_EQ(platform::Application::ListenerCount(), before) << "the director's listeners went with it";
    platform::Application::NotifyFocus(false);
    EXPECT_FALSE(flags().pause);
}

}  // namespace
}  // namespace leveltest
