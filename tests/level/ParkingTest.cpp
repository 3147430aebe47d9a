/*
 * Checks the ways a level's task gets finished: standing in the parking spot until the bar is
 * full, handing over to the lifter, touching a lifter marker and landing the helicopter. Trigger
 * callbacks are called directly on the scripts, then frames are run to let the bar fill or a delay
 * pass. Delayed completions set levelComplete at once and show the panel and store the unlock six
 * seconds later, so the tests look just before and just after that moment.
 */
#include <string>

#include <gtest/gtest.h>

#include "LevelTestWorld.h"
#include "level/CheckCarSwitchBtn.h"
#include "level/CheckLevelComplete.h"

namespace leveltest {
namespace {

class ParkingTask : public LevelTest {
protected:
    // One call is enough to start the bar; it then fills frame by frame without further contact
    // calls.
    void StandInSpot(std::string_view vehicle = "cars0") { Script(vehicle).OnTriggerStay(Tagged("Finish")); }
    void LeaveSpot(std::string_view vehicle = "cars0") { Script(vehicle).OnTriggerExit(Tagged("Finish")); }
    // The bar's visible part is drawn by its x scale, which has to follow fill.
    float Inner() { return Obj("inner").transform().localScale().x; }
};

// Each frame adds 1/120: 60 frames give 0.5 and 119 give about 0.992, still short of full. Three
// more cover the frame that fills the bar and the one that completes the level.
TEST_F(ParkingTask, AtHalfSpeedTheBarIsFullAfterTwoSecondsAndCompletesOnTheNextFrame) {
    store.SetInt("LevelLock", 1);
    Play(1);
    StandInSpot();
    ASSERT_TRUE(Active("parkingBar"));
    EXPECT_EQ(Inner(), 0);
    Frames(60);
    EXPECT_NEAR(bar().fill, 0.5f, 1e-3f);
    EXPECT_NEAR(Inner(), 0.5f, 1e-3f);
    Frames(119 - 60);
    EXPECT_FALSE(flags().levelComplete) << "not yet full";
    Frames(3);
    EXPECT_TRUE(flags().levelComplete);
    EXPECT_EQ(bar().fill, 1);
    EXPECT_EQ(Inner(), 1);
    EXPECT_TRUE(Body("cars0").isKinematic()) << "the vehicle freezes in the spot";
    EXPECT_TRUE(Active("levelCompletePanel"));
    EXPECT_TRUE(platform::Log::Contains("Sucess"));
    EXPECT_EQ(store.GetInt("LevelLock"), 2);
    Run(2.0);
    EXPECT_EQ(Count("GP_Success_1"), 1) << "once full, the bar completes once";
}

// 108 of 120 frames give 0.9. Leaving hides the bar, and showing it again resets it, but a
// repeated stay while it is visible must not, or it could never fill.
TEST_F(ParkingTask, LeavingTheSpotLosesTheProgress) {
    Play(6);
    StandInSpot();
    Frames(108);  // 90 %
    EXPECT_NEAR(bar().fill, 0.9f, 1e-3f);
    LeaveSpot();
    EXPECT_FALSE(Active("parkingBar"));
    Frames(10);
    StandInSpot();
    EXPECT_EQ(bar().fill, 0) << "shown again, the bar restarts from 0";
    Frame();
    StandInSpot();  // staying does not restart it
    EXPECT_GT(bar().fill, 0);
}

TEST_F(ParkingTask, TheBarStandsStillWhilePaused) {
    auto& gp = Play(1);
    StandInSpot();
    Frames(30);
    const float fill = bar().fill;
    gp.Pause();
    Run(3.0);
    EXPECT_EQ(bar().fill, fill);
    EXPECT_FALSE(flags().levelComplete);
}

// Level 1's parking tasks: the first hand-over fades and 1.1 s later loads the lifter
// car and switches to lifter mode; the second switches at once; a third does nothing.
TEST_F(ParkingTask, StartFadingInLevelOneHandsOverToTheLifter) {
    auto& gp = Play(1);
    SceneObject& fade = Obj("fadeScript");
    StandInSpot();
    Frames(20);
    bar().StartFading();
    EXPECT_EQ(gp.taskCounter, 1);
    EXPECT_TRUE(gp.carControllesOn);
    EXPECT_LT(fade.GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
    // Together with the 0.2 s below this makes 1.2 s, so the two checks lie on either side of the
    // 1.1 s delay.
    Run(1.0);
    EXPECT_TRUE(gp.carControllesOn) << "not before 1.1 s";
    Run(0.2);
    EXPECT_TRUE(gp.lifterControllesOn);
    EXPECT_FALSE(gp.carControllesOn);
    EXPECT_TRUE(Active("deck4car1")) << "CustomCar1 was set to car 1 by the set-up";
    EXPECT_FALSE(Active("parkingBar"));
    EXPECT_FALSE(Active("mCam"));
    EXPECT_TRUE(Active("lifterCam"));

    // Set back by hand so that a second switch to the lifter would show; the flag stays true and
    // only the bar is reset.
    gp.carControllesOn = true;
    bar().StartFading();
    EXPECT_EQ(gp.taskCounter, 2);
    EXPECT_TRUE(gp.carControllesOn) << "the second call only resets the bar";
    EXPECT_EQ(Inner(), 0);
    bar().StartFading();
    EXPECT_EQ(gp.taskCounter, 3);
}

// The player's car is 4, and it is that car which must appear on deck 5, read from the second
// slot.
TEST_F(ParkingTask, StartFadingInLevelTwoLoadsTheSecondDeck) {
    auto& gp = Play(2, 4);
    bar().StartFading();
    Run(1.2);
    EXPECT_TRUE(Active("deck5car4")) << "CustomCar2 holds car 4 after the set-up";
    EXPECT_TRUE(Active("lifterIndicationCollider2"));
    EXPECT_FALSE(Active("cars3"));
    EXPECT_TRUE(gp.lifterControllesOn);
}

TEST_F(ParkingTask, LevelsThreeToFiveCompleteSixSecondsAfterTheHandOver) {
    store.SetInt("LevelLock", 3);
    auto& gp = Play(3);
    bar().StartFading();
    EXPECT_TRUE(flags().levelComplete);
    EXPECT_FALSE(Active("mCam"));
    EXPECT_TRUE(Obj("cars0").transform().Find("RotateCam")->gameObject().activeSelf()) << "level 3 watches the player";
    EXPECT_FALSE(Obj("parkingBar").GetComponent<platform::Image>()->enabled());
    EXPECT_FALSE(Obj("inner").GetComponent<platform::Image>()->enabled());
    EXPECT_EQ(ScaleX("controlBt"), 0);
    // The flag set at the hand-over already protects the level, although its panel is still about
    // six seconds away.
    Collide("cars0", "TrafficCar");
    EXPECT_FALSE(flags().gameOver) << "a crash during the wait does not fail the level";
    Run(5.9);
    EXPECT_FALSE(Active("levelCompletePanel"));
    Run(0.2);
    EXPECT_TRUE(Active("levelCompletePanel"));
    EXPECT_EQ(store.GetInt("LevelLock"), 4);
    EXPECT_EQ(Count("GP_Success_3"), 1);
    EXPECT_EQ(gp.taskCounter, 1);
}

TEST_F(ParkingTask, TheLifterMarkerCompletesLevelTwoSixSecondsLater) {
    store.SetInt("LevelLock", 2);
    auto& gp = Play(2);
    SceneObject& load = world.CreateObject("load");
    auto& trigger = load.AddComponent<brevlo::CheckLevelComplete>();
    Sound("LifterSound").Play();
    // A contact with another tag comes first, to show that the marker's tag decides.
    trigger.OnTriggerEnter(Tagged("Untagged"));
    EXPECT_FALSE(flags().levelComplete);
    trigger.OnTriggerEnter(Tagged("LifterPoint"));
    EXPECT_TRUE(flags().levelComplete);
    EXPECT_TRUE(platform::Log::Contains("complete"));
    EXPECT_FALSE(gp.lifterAnimator->enabled()) << "the lifter stops where it is";
    EXPECT_FALSE(Sound("LifterSound").isPlaying());
    EXPECT_TRUE(Obj("dummyTruck").transform().Find("RotateCam")->gameObject().activeSelf());
    EXPECT_FALSE(Active("mCam"));
    Run(3.0);
    // This contact comes halfway through the wait. The panel still appears at 6.1 s, so the wait
    // was not restarted, and the run to 10.1 s would catch a second completion due at 9 s.
    trigger.OnTriggerEnter(Tagged("LifterPoint"));
    Run(3.1);
    EXPECT_TRUE(Active("levelCompletePanel"));
    EXPECT_EQ(store.GetInt("LevelLock"), 3);
    Run(4.0);
    EXPECT_EQ(Count("GP_Success_2"), 1) << "a second contact changes nothing";
}

// The button is offered by scale, 1 or 0, and a contact with the parking spot's tag must not bring
// it up.
TEST_F(ParkingTask, StandingAtALifterMarkerOffersTheSwitchToTheCar) {
    Play(4);
    auto& check = world.CreateObject("load").AddComponent<brevlo::CheckCarSwitchBtn>();
    check.OnTriggerStay(Tagged("Finish"));
    EXPECT_EQ(ScaleX("ChangeControllesToCar"), 0);
    check.OnTriggerStay(Tagged("LifterPoint"));
    EXPECT_EQ(ScaleX("ChangeControllesToCar"), 1);
    check.OnTriggerExit(Tagged("LifterPoint"));
    EXPECT_EQ(ScaleX("ChangeControllesToCar"), 0);
}

// The same tag touches a car first and then the helicopter; only the second contact may finish the
// level.
TEST_F(ParkingTask, TheHelicopterFinishCompletesSixSecondsLater) {
    store.SetInt("LevelLock", 8);
    auto& gp = Play(8);
    Obj("heliCam").SetActive(true);
    Script("cars0").OnTriggerEnter(Tagged("Finish"));
    EXPECT_FALSE(flags().levelComplete) << "only the helicopter finishes this way";
    Script("heli").OnTriggerEnter(Tagged("Finish"));
    EXPECT_TRUE(flags().levelComplete);
    EXPECT_TRUE(platform::Log::Contains("completed"));
    EXPECT_FALSE(Active("heliCam"));
    EXPECT_TRUE(gp.mainPlayer->transform().Find("RotateCam")->gameObject().activeSelf());
    Run(6.1);
    EXPECT_TRUE(Active("levelCompletePanel"));
    EXPECT_FALSE(Active("Complete"));
    EXPECT_EQ(store.GetInt("LevelLock"), 8) << "level 8 is beyond the unlock limit";
}

}  // namespace
}  // namespace leveltest
