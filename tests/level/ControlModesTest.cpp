/*
 * Checks which controls the level director shows for the car, the lifter and the helicopter, and
 * how the lifter slider drives its machine. Tests build a level, start the scene, call the
 * director's methods directly and read back active flags, scales, sounds and the timer. The slider
 * tests start from a level already in play and send pointer events to the control, running a frame
 * where the control needs one to react.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelTestWorld.h"
#include "level/PointerDownCheck.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvent.h"

namespace leveltest {
namespace {

class DirectorHud : public LevelTest {
protected:
    // Controls are hidden in two ways: the four names in the loop are deactivated, while Right,
    // Left, map and controlBt stay active and are scaled to 0. A check on the wrong one of the two
    // would pass for a control that cannot be seen.
    void ExpectCarLayout() {
        for (const char* name : {"Gas", "Brake", "ChangeCameraButton", "Respawn"}) EXPECT_TRUE(Active(name)) << name;
        EXPECT_EQ(ScaleX("Right"), 1);
        EXPECT_EQ(ScaleX("Left"), 1);
        EXPECT_EQ(ScaleX("map"), 1);
        EXPECT_EQ(ScaleX("controlBt"), 1);
        EXPECT_FALSE(Active("lifterSlider"));
    }
    // The slider is left out here because its state differs between the calls: hidden before the
    // start button, shown after it. The tests check it themselves.
    void ExpectLifterLayout() {
        for (const char* name : {"Gas", "Brake", "ChangeCameraButton", "Respawn"}) EXPECT_FALSE(Active(name)) << name;
        EXPECT_EQ(ScaleX("Right"), 0);
        EXPECT_EQ(ScaleX("Left"), 0);
        EXPECT_TRUE(Active("Right")) << "scaled away, still active";
        EXPECT_EQ(ScaleX("map"), 1);
        EXPECT_EQ(ScaleX("controlBt"), 1);
    }
};

TEST_F(DirectorHud, CarLevelWaitsOnItsPanelWithTheHudHidden) {
    Build(1);
    StartScene();
    EXPECT_EQ(ScaleX("map"), 0);
    EXPECT_EQ(ScaleX("controlBt"), 0);
    EXPECT_FALSE(Active("lifterSlider"));
    EXPECT_FALSE(Active("Timebg"));
    EXPECT_FALSE(CanControl("cars0")) << "the car answers no controls before the start button";
    // A full second passes so that a countdown running too early would show in the timer.
    Run(1.0);
    EXPECT_EQ(timer().time, 0) << "no countdown before the start button";
}

TEST_F(DirectorHud, StartLevelLaysOutTheCarHudAndArmsTheTimer) {
    auto& gp = Build(6, 1, 1, 2);
    StartScene();
    // Audio is paused and the typing sound started beforehand, so the checks below can only pass
    // if StartLevel undoes both.
    platform::AudioListener::SetPause(true);
    Sound("TypingSound").Play();
    gp.StartLevel();
    ExpectCarLayout();
    EXPECT_FALSE(Active("storyPanel"));
    EXPECT_TRUE(Active("Pause"));
    EXPECT_TRUE(Active("Timebg"));
    EXPECT_FALSE(Sound("TypingSound").isPlaying());
    EXPECT_FALSE(platform::AudioListener::IsPaused());
    EXPECT_TRUE(gp.levelStarted);
    // No frame has run since StartLevel, so the timer still holds level 6's full time.
    EXPECT_EQ(timer().time, 250);
    EXPECT_TRUE(CanControl("cars1"));
}

TEST_F(DirectorHud, LifterLevelStartsWithTheLifterHudAndShowsTheSliderOnStart) {
    auto& gp = Build(2);
    StartScene();
    ExpectLifterLayout();
    EXPECT_FALSE(Active("lifterSlider")) << "the slider waits for the start button";
    gp.StartLevel1();
    ExpectLifterLayout();
    EXPECT_TRUE(Active("lifterSlider"));
    EXPECT_TRUE(Active("Caminfo"));
    EXPECT_FALSE(Active("storyPanel1"));
    EXPECT_EQ(timer().time, 200);
}

TEST_F(DirectorHud, HelicopterLayoutAndAudioUnpauseWithoutAMode) {
    auto& gp = Build(1);
    SceneObject& drag = world.CreateObject("MobileDrag");
    StartScene();
    // The player is swapped by hand and both mode flags are cleared, so ShowControlles has to
    // choose the helicopter layout from mainPlayer alone.
    gp.mainPlayer = gp.heli;
    gp.carControllesOn = false;
    gp.lifterControllesOn = false;
    gp.ShowControlles();
    EXPECT_FALSE(Active("Gas"));
    EXPECT_FALSE(Active("Brake"));
    EXPECT_EQ(ScaleX("Right"), 0);
    EXPECT_TRUE(Active("ChangeCameraButton")) << "left as it was";
    EXPECT_TRUE(Active("heliUI"));
    EXPECT_FALSE(drag.activeSelf());

    // With a car as player and still neither mode flag set, the call must unpause the audio all
    // the same.
    gp.mainPlayer = gp.cars[0];
    platform::AudioListener::SetPause(true);
    gp.ShowControlles();
    EXPECT_FALSE(platform::AudioListener::IsPaused());
}

TEST_F(DirectorHud, SwitchingToTheCarInLevelFourReleasesThePlayerAtItsStart) {
    auto& gp = Build(4, 3, 2, 5);
    StartScene();
    gp.StartLevel1();
    EXPECT_EQ(store.GetInt("CustomCar2"), 3) << "level 4 snapshots the chosen car into slot 2";
    // The next lines put the scene into the opposite of what is expected after the switch: deck
    // car and lifter points shown, button at full scale, body kinematic. Each later check then
    // proves that ChangeControllesToCar made the change.
    Obj("deck7car3").SetActive(true);
    Obj("lifterPoints1").SetActive(true);
    Obj("ChangeControllesToCar").transform().SetLocalScale(platform::Vec3(1));
    Body("cars2").SetKinematic(true);

    gp.ChangeControllesToCar();
    EXPECT_FALSE(Active("deck7car3"));
    EXPECT_FALSE(Active("lifterPoints1"));
    EXPECT_EQ(ScaleX("ChangeControllesToCar"), 0);
    EXPECT_TRUE(gp.carControllesOn);
    EXPECT_FALSE(gp.lifterControllesOn);
    ExpectCarLayout();
    EXPECT_FALSE(Active("lifterCam"));
    EXPECT_FALSE(Active("touchPad"));
    EXPECT_TRUE(Active("mCam"));
    EXPECT_TRUE(Active("cars2"));
    EXPECT_TRUE(Active("parkingPoint"));
    // The car has to be released as well as placed, since a kinematic body does not answer to
    // forces.
    EXPECT_FALSE(Body("cars2").isKinematic());
    const platform::Vec3 at = Obj("cars2").transform().position();
    EXPECT_NEAR(at.x, -344.3f, 1e-3f);
    EXPECT_NEAR(at.y, 2.93f, 1e-3f);  // the level's start: this world has no deck to stand it on
    EXPECT_NEAR(at.z, -131.97f, 1e-3f);
}

TEST_F(DirectorHud, RespawnPutsThePlayerBackOnTheLevelsStart) {
    auto& gp = Play(10, 1);
    SceneObject& car = *gp.mainPlayer;
    // The car is moved high up and tipped over first, so both position and rotation have to be
    // restored.
    car.transform().SetPosition({0, 50, 0});
    car.transform().SetRotation(platform::EulerDegrees(10, 0, 30));
    gp.Respawn();
    EXPECT_NEAR(glm::distance(car.transform().position(), platform::Vec3(1477.18f, 8.8f, 441.32f)), 0, 1e-3f);
    // A quaternion and its negative are the same rotation, so the dot product is compared with 1
    // by its absolute value.
    EXPECT_NEAR(std::abs(glm::dot(car.transform().rotation(), platform::EulerDegrees(0, 75, 0))), 1, 1e-4f);
    EXPECT_FALSE(car.GetComponent<platform::Rigidbody>()->isKinematic());
}

TEST_F(DirectorHud, ButtonsBindToTheOperationOfTheirName) {
    auto& gp = Build(1);
    StartScene();
    auto& start = world.CreateObject("StartLevel").AddComponent<platform::Button>();
    auto& stray = world.CreateObject("Nothing").AddComponent<platform::Button>();
    // Binding succeeds only for a known operation name and reports an unknown one by returning
    // false. It does not run the operation: levelStarted is checked after the click is invoked.
    EXPECT_TRUE(gp.BindButton(start, "StartLevel"));
    EXPECT_FALSE(gp.BindButton(stray, "Explode"));
    start.onClick.Invoke();
    EXPECT_TRUE(gp.levelStarted);
}

// The lifter machine's speed parameter follows the slider outside its middle band.
TEST_F(DirectorHud, LifterControllerSetsSpeedOutsideTheMiddleBand) {
    auto& gp = Build(2);
    StartScene();
    auto& animator = *gp.lifterAnimator;
    struct Case {
        float value;
        float speed;
    };
    // The order of the cases matters, because one animator carries its speed from case to case.
    // 0.5 and 0.45 lie in the middle band and keep what came before them: 1 from 0.7, and -1 from
    // 0.3.
    for (const Case c : {Case{0.7f, 1}, Case{0.5f, 1}, Case{0.3f, -1}, Case{0.45f, -1}, Case{0.61f, 1}}) {
        gp.slider->SetValue(c.value);
        gp.LifterController();
        EXPECT_EQ(animator.GetFloat("speed"), c.speed) << c.value;
    }
}

// Starts each test in level 2, the lifter level, with the slider's control at hand. Hold and
// Release pair a pointer event with a frame, since the control acts on the slider's value during
// the frame.
class LifterSlider : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        gp = &Play(2);
        control = Obj("lifterSlider").GetComponent<brevlo::LifterSliderControl>();
    }
    void Hold(float value) {
        platform::PointerEvent event;
        control->OnPointerDown(event);
        // The value is set after the press and before the frame, as a finger would move the handle
        // once it is down.
        gp->slider->SetValue(value);
        Frame();
    }
    void Release() {
        platform::PointerEvent event;
        control->OnPointerUp(event);
        Frame();
    }
    brevlo::Tovo03GamePlay* gp = nullptr;
    brevlo::LifterSliderControl* control = nullptr;
};

TEST_F(LifterSlider, HeldOutsideTheBandRunsTheLifterAndInsideFreezesIt) {
    struct Case {
        float value;
        bool runs;
        float speed;
    };
    // The edges belong to the band: 0.6 and 0.4 freeze the lifter, 0.61 and 0.39 run it. Running
    // and frozen cases alternate, so each one has to change the state the last one left.
    for (const Case c : {Case{0.61f, true, 1}, Case{0.6f, false, 0}, Case{0.39f, true, -1}, Case{0.4f, false, 0},
                         Case{0.9f, true, 1}}) {
        Hold(c.value);
        auto& animator = *gp->lifterAnimator;
        EXPECT_EQ(animator.enabled(), c.runs) << c.value;
        // A frozen lifter is a disabled animator, so its speed is not checked and the 0 in those
        // cases is only a filler.
        if (c.runs) {
            EXPECT_EQ(animator.GetFloat("Speed"), c.speed) << c.value;
        }
        EXPECT_EQ(Sound("LifterSound").isPlaying(), c.runs) << c.value;
        EXPECT_FLOAT_EQ(control->input, c.value);
    }
}

TEST_F(LifterSlider, LettingGoSpringsBackToTheMiddleAndStopsTheSound) {
    Hold(0.9f);
    // Asserted first, because a sound that had not been playing would make the check for silence
    // after the release meaningless.
    ASSERT_TRUE(Sound("LifterSound").isPlaying());
    Release();
    // The resting value 0.5 is inside the freezing band, so letting go stops the lifter as well.
    EXPECT_FLOAT_EQ(gp->slider->value(), 0.5f);
    EXPECT_FALSE(gp->lifterAnimator->enabled());
    EXPECT_FALSE(Sound("LifterSound").isPlaying());
}

TEST_F(LifterSlider, ANonInteractableSliderIsHeldAtZero) {
    Hold(0.9f);
    gp->slider->interactable = false;
    // A value is forced in while the slider is not interactable, and the next frame has to bring
    // it back to 0. The press is dropped too, though no pointer-up was sent.
    gp->slider->SetValue(0.8f);
    Frame();
    EXPECT_EQ(gp->slider->value(), 0);
    EXPECT_EQ(control->input, 0);
    EXPECT_FALSE(control->pressing);
}

TEST_F(LifterSlider, PressStateShrinksTheControlWhileHeld) {
    control->pressState = true;
    platform::PointerEvent event;
    // No frame runs here, so the scale has to change inside the pointer handlers. Only x and y
    // shrink and z stays 1.
    control->OnPointerDown(event);
    EXPECT_EQ(Obj("lifterSlider").transform().localScale(), platform::Vec3(0.85f, 0.85f, 1));
    control->OnPointerUp(event);
    EXPECT_EQ(Obj("lifterSlider").transform().localScale(), platform::Vec3(1));
}

TEST(LevelPointerDownCheck, PressFeedbackAndSliderSpringBack) {
    platform::World world;
    world.MakeCurrent();
    platform::SceneObject& object = world.CreateObject("Gas");
    // The slider is added before the check, which already reports it below without a frame having
    // run.
    auto& slider = object.AddComponent<platform::Slider>();
    auto& check = object.AddComponent<brevlo::PointerDownCheck>();
    check.pressState = true;
    EXPECT_TRUE(check.slider);
    EXPECT_FALSE(check.button);
    slider.SetValue(0.9f);
    platform::PointerEvent event;
    check.OnPointerDown(event);
    EXPECT_TRUE(check.pressing);
    EXPECT_EQ(object.transform().localScale(), platform::Vec3(0.9f, 0.9f, 1));
    check.OnPointerUp(event);
    EXPECT_FALSE(check.pressing);
    EXPECT_EQ(object.transform().localScale(), platform::Vec3(1));
    // Release returns the slider from 0.9 to its middle, in the handler itself.
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
    // OnPress(true) sets the same pressing flag as a pointer-down, without needing an event.
    check.OnPress(true);
    EXPECT_TRUE(check.pressing);
}

}  // namespace
}  // namespace leveltest
