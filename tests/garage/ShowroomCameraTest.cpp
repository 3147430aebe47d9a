/*
 * Runs the showroom's camera components and the car placement in small scenes built by hand, one
 * frame or one call at a time. Drags reach the free-look rig through the shared input state, and
 * tab presets reach it through flags on the Manager singleton. Both outlive a single world, as
 * does the time scale, so the fixture resets the first two before a test and restores input and
 * time scale after it.
 */
#include <gtest/gtest.h>

#include "garage/CameraRotateEffect.h"
#include "garage/FreeLookRig.h"
#include "garage/MyTouchPad.h"
#include "garage/SetCarPos.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/PointerEvent.h"
#include "progress/Manager.h"

namespace brevlo {
namespace {

using platform::SceneObject;
using platform::Vec3;

class ShowroomCamera : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        Manager::ResetForTests();
        platform::Input::State().Reset();
    }
    void TearDown() override {
        platform::Input::State().Reset();
        // One test sets the time scale to 0, and without this line the tests after it would run
        // paused.
        platform::Time::SetTimeScale(1);
    }

    FreeLookRig& Rig() {
        platform::World::BuildScope scope(world);
        SceneObject& rig = world.CreateObject("freeLook");
        SceneObject& pivot = world.CreateObject("pivot", &rig);
        world.CreateObject("cam", &pivot).AddComponent<platform::Camera>();
        FreeLookRig& r = rig.AddComponent<FreeLookRig>();
        r.autoTargetPlayer = false;
        return r;
    }
    // One frame with this much drag (pixels, y down) on the screen.
    void Frame(platform::Vec2 drag = {0, 0}) {
        // Input is filled from inside the frame, and BeginFrame comes before AddDrag so that a
        // frame sees just its own drag: 20 pixels after an earlier 200 must turn the rig by 20.
        world.RunFrame(1 / 60.f, {.input = [drag] {
                                      platform::Input::State().BeginFrame();
                                      platform::Input::State().AddDrag(drag);
                                  }});
    }

    platform::World world;
};

// The flags win over the drag in the first frame and are cleared by it. The next frame's drag then
// adds to the preset: 20 pixels turn the look angle by 20 * 0.1 * turnSpeed.
TEST_F(ShowroomCamera, TabFlagsPresetTheRigOnceWhateverTheDrag) {
    struct Case {
        bool tyres;
        float look, tilt;
    };
    for (const Case c : {Case{false, -18, 1.2f}, Case{true, 12, -15}}) {
        FreeLookRig& rig = Rig();
        Manager& session = Manager::Instance();
        session.fromTyre = session.fromTyreRot = c.tyres;
        session.fromPaint = session.fromPaintRot = !c.tyres;
        Frame({200, -90});
        EXPECT_FLOAT_EQ(rig.lookAngle, c.look);
        EXPECT_FLOAT_EQ(rig.tiltAngle, c.tilt);
        EXPECT_FALSE(session.fromTyre || session.fromTyreRot || session.fromPaint || session.fromPaintRot);
        Frame({20, 0});
        EXPECT_FLOAT_EQ(rig.lookAngle, c.look + 20 * 0.1f * rig.turnSpeed) << "and then turns freely";
        // Both cases share one world and one set of flags, so a rig left alive would run in the
        // next case's frames too and could take its flags.
        world.DestroyImmediate(rig.gameObject());
    }
}

// A flag set while the time scale is 0 has to survive, so that the preset still takes place once
// time runs again.
TEST_F(ShowroomCamera, PausedRigNeitherTurnsNorTakesTheFlags) {
    FreeLookRig& rig = Rig();
    Manager::Instance().fromPaint = true;
    platform::Time::SetTimeScale(0);
    Frame({300, 0});
    EXPECT_FLOAT_EQ(rig.lookAngle, 0);
    EXPECT_TRUE(Manager::Instance().fromPaint);
}

TEST_F(ShowroomCamera, TiltStaysWithinItsLimits) {
    FreeLookRig& rig = Rig();
    // Sixty frames of 400 pixels push well past the limit, so landing exactly on 75, and later on
    // -45, shows a clamp and not a lucky sum.
    for (int i = 0; i < 60; ++i) Frame({0, 400});  // hard downward drags tilt up
    EXPECT_FLOAT_EQ(rig.tiltAngle, 75);
    for (int i = 0; i < 60; ++i) Frame({0, -400});
    EXPECT_FLOAT_EQ(rig.tiltAngle, -45);
}

TEST_F(ShowroomCamera, SelectShotBacksAwayForItsFirstSecondsWhileFacingTheCar) {
    SceneObject* shot;
    {
        platform::World::BuildScope scope(world);
        SceneObject& car = world.CreateObject("car");
        shot = &world.CreateObject("RotateCam");
        shot->transform().SetLocalPosition({0, 1, -5});
        CameraRotateEffect& effect = shot->AddComponent<CameraRotateEffect>();
        effect.speed = 0;
        effect.target = &car;
    }
    for (int i = 0; i < 6 * 60; ++i) Frame();
    const Vec3 at = shot->transform().position();
    // The distance is measured from the starting point, not from the car: 1.05 * 4.2 = 4.41 units
    // after six simulated seconds.
    EXPECT_NEAR(glm::length(at - Vec3{0, 1, -5}), 1.05f * 4.2f, 0.05f);
    // The car stands at the origin, so -at points from the camera to it. A dot product above 0.999
    // allows about 2.6 degrees of error.
    EXPECT_GT(glm::dot(shot->transform().forward(), glm::normalize(-at)), 0.999f) << "still looking at the car";
}

TEST_F(ShowroomCamera, TouchPadOrbitRestsAtItsLowerLimitAfterUpwardDrags) {
    SceneObject* pad;
    {
        platform::World::BuildScope scope(world);
        SceneObject& target = world.CreateObject("target");
        pad = &world.CreateObject("pad");
        pad->transform().SetLocalPosition({0, 2, -6});
        MyTouchPad& p = pad->AddComponent<MyTouchPad>();
        p.target = &target;
    }
    Frame();
    MyTouchPad& p = *pad->GetComponent<MyTouchPad>();
    platform::PointerEvent drag;
    drag.delta = {0, -50};  // upwards on screen
    // The handler is called directly, with no frames between the calls. Forty drags of 50 pixels
    // are meant to overshoot, so the orbit must equal the limit exactly.
    for (int i = 0; i < 40; ++i) p.OnDrag(drag);
    EXPECT_FLOAT_EQ(p.orbitY, p.minOrbitY);
}

TEST_F(ShowroomCamera, HiddenCarStandsBackAtShowroomHeight) {
    SceneObject* car;
    {
        platform::World::BuildScope scope(world);
        car = &world.CreateObject("car");
        car->transform().SetLocalPosition({3, 0.2f, -7});
        car->AddComponent<SetCarPos>();
    }
    Frame();
    // No frame runs after this call, so the move has to happen while the car is being deactivated.
    // Height goes from 0.2 to 1.3, and x and z stay.
    car->SetActive(false);
    const Vec3 at = car->transform().position();
    EXPECT_FLOAT_EQ(at.x, 3);
    EXPECT_FLOAT_EQ(at.y, 1.3f);
    EXPECT_FLOAT_EQ(at.z, -7);
}

}  // namespace
}  // namespace brevlo
