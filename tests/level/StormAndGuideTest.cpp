/*
 * Checks what guides a player through a level: the storm sky's flashes and rotation, the chain of
 * checkpoints with its arrow, and the column over the goal. The storm and checkpoint tests put
 * objects and settings in place first, start the scene, then step game time with Run or Frame and
 * read materials, active flags and directions. The beacon test needs no world: it asks PlaceFor
 * where the column goes for several eye positions and checks the geometry of the answer.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "LevelTestWorld.h"
#include "platform/render/RenderSettings.h"
#include "level/Checkpoint.h"
#include "level/GoalBeacon.h"
#include "level/CheckpointController.h"
#include "level/LookAtTargetController.h"

namespace leveltest {
namespace {

class LevelStorm : public LevelTest {
protected:
    float Exposure() { return stormSky->GetFloat("_Exposure", -1); }
};

TEST_F(LevelStorm, FlashesForAFifthOfASecondEveryFiveSecondsAndAHalf) {
    Build(5);
    // Read before StartScene, because a flash is already lit at time 0 and a later reading would
    // take the lit value for the resting one.
    const float ambient = platform::RenderSettings::ambientIntensity;
    StartScene();
    struct Sample {
        double at;  // seconds of game time
        float exposure;
    };
    // The samples fit a cycle of 0.2 s lit and 5 s dark: 5.3 falls in a flash from 5.2 to 5.4, and
    // 10.5 in one from 10.4 to 10.6. They must stay in ascending order, since time only runs
    // forward.
    for (const Sample s : {Sample{0.0, 1.4f}, Sample{0.1, 1.4f}, Sample{0.3, 1}, Sample{5.1, 1}, Sample{5.3, 1.4f},
                           Sample{5.5, 1}, Sample{10.3, 1}, Sample{10.5, 1.4f}, Sample{10.7, 1}}) {
        // Runs only the time still missing, so rounding to whole frames does not add up from
        // sample to sample.
        Run(s.at - world.time().gameTime);
        EXPECT_FLOAT_EQ(Exposure(), s.exposure) << "at " << s.at << " s";
        // The flash lights the whole scene, not only the sky, and leaves it as it was.
        if (s.exposure > 1) EXPECT_GT(platform::RenderSettings::ambientIntensity, ambient * 1.5f) << "at " << s.at << " s";
        else EXPECT_FLOAT_EQ(platform::RenderSettings::ambientIntensity, ambient) << "at " << s.at << " s";
    }
}

TEST_F(LevelStorm, TheStormSkyTurnsTwoDegreesPerSecondOfGameTime) {
    Build(9);
    StartScene();
    Run(30.0);
    // 30 s at 2 degrees per second gives 60; the tolerance of 0.05 degrees is 0.025 s of turning.
    EXPECT_NEAR(stormSky->GetFloat("_Rotation"), 60, 0.05f);
}

TEST_F(LevelStorm, PausingDuringAFlashKeepsTheSkyLitUntilResume) {
    auto& gp = Play(5);
    Run(0.1);
    gp.Pause();
    // One frame under the pause comes before the angle is read, so the comparison below spans
    // paused time only.
    Frame();
    const float turned = stormSky->GetFloat("_Rotation");
    // Far longer than the 0.1 s the flash has left, so a flash timed by a clock that ignores the
    // pause would be over by now.
    Run(2.0);
    EXPECT_FLOAT_EQ(Exposure(), 1.4f);
    EXPECT_FLOAT_EQ(stormSky->GetFloat("_Rotation"), turned) << "the sky stands still";
    gp.Resume();
    // 0.1 s before the pause and 0.15 s after it pass the 0.2 s mark. A flash that started afresh
    // on resume would still be lit here.
    Run(0.15);
    EXPECT_FLOAT_EQ(Exposure(), 1);
}

TEST_F(LevelStorm, FairLevelsLeaveTheSkyAlone) {
    // None of these values is one the storm writes, 1 or 1.4, so a stray write to either sky would
    // show. The 6 s run also reaches past the second flash.
    fairSky->SetFloat("_Exposure", 0.9f);
    fairSky->SetFloat("_Rotation", 15);
    stormSky->SetFloat("_Exposure", 0.8f);
    Build(1);
    StartScene();
    Run(6.0);
    EXPECT_EQ(platform::RenderSettings::skybox, fairSky);
    EXPECT_FLOAT_EQ(fairSky->GetFloat("_Exposure"), 0.9f);
    EXPECT_FLOAT_EQ(fairSky->GetFloat("_Rotation"), 15);
    EXPECT_FLOAT_EQ(stormSky->GetFloat("_Exposure"), 0.8f);
}

class LevelCheckpoints : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        platform::World::BuildScope scope(world);
        arrow = &world.CreateObject("Arrow").AddComponent<brevlo::LookAtTargetController>();
        // Without smoothing one frame is enough to face the target; the turning test switches it
        // on itself.
        arrow->smooth = false;
        for (int i = 0; i < 3; ++i) {
            SceneObject& o = world.CreateObject("checkpoint" + std::to_string(i));
            o.transform().SetPosition({10.0f * (i + 1), 0, 0});
            points.push_back(&o.AddComponent<brevlo::Checkpoint>());
        }
        controller = &world.CreateObject("CheckpointController").AddComponent<brevlo::CheckpointController>();
        // The order of this list is the order in which the checkpoints must be passed.
        for (auto* p : points) controller->CheckpointsList.emplace_back(p);
        controller->Arrow = arrow;
    }
    // Calls the trigger directly, without physics, so it also reaches a checkpoint whose object is
    // already hidden. An untagged visitor counts.
    void DriveThrough(int i) { points[i]->OnTriggerEnter(Tagged("Untagged")); }
    bool Shown(int i) { return points[i]->gameObject().activeSelf(); }

    brevlo::LookAtTargetController* arrow = nullptr;
    brevlo::CheckpointController* controller = nullptr;
    std::vector<brevlo::Checkpoint*> points;
};

TEST_F(LevelCheckpoints, OneCheckpointAtATimeWithTheArrowPointingAtIt) {
    StartScene();
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(arrow->Target, platform::Ref<SceneObject>(points[0]->gameObject()));

    DriveThrough(0);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(controller->CheckpointId, 1);
    EXPECT_EQ(arrow->Target, platform::Ref<SceneObject>(points[1]->gameObject()));
    EXPECT_EQ(points[0]->CheckpointActivated.listenerCount(), 0u) << "unsubscribed from the passed one";
    EXPECT_TRUE(platform::Log::Contains("Activate"));

    // The event still arrives at the hidden checkpoint; the id stays at 1 because the controller
    // no longer listens to it.
    DriveThrough(0);
    EXPECT_EQ(controller->CheckpointId, 1) << "a passed checkpoint no longer counts";
    DriveThrough(1);
    DriveThrough(2);
    EXPECT_FALSE(Shown(2));
    EXPECT_FALSE(arrow->gameObject().activeSelf()) << "the chain is finished";
}

TEST_F(LevelCheckpoints, TheArrowTurnsAtOnceOrSmoothly) {
    StartScene();
    Frame();
    const platform::Vec3 ahead = arrow->transform().forward();
    EXPECT_NEAR(ahead.x, 1, 1e-4f) << "facing checkpoint 0 along +x";

    // Moves the target a quarter turn away, from +x to +z, so the arrow has to follow a target
    // that changes place.
    points[0]->gameObject().transform().SetPosition({0, 0, 10});
    arrow->smooth = true;
    Frame();
    const platform::Vec3 turning = arrow->transform().forward();
    EXPECT_GT(turning.z, 0.01f);
    // A tenth of the quarter turn is 9 degrees, which puts forward near x 0.99 and z 0.16.
    EXPECT_GT(turning.x, turning.z) << "a tenth of the way after one frame at damping 6";
    Run(3.0);
    EXPECT_NEAR(arrow->transform().forward().z, 1, 1e-3f);
}

TEST_F(LevelCheckpoints, AnEmptyListDoesNothing) {
    controller->CheckpointsList.clear();
    StartScene();
    // Later checkpoints are hidden by the controller, for those on its list, so with an empty list
    // they all stay as they were built.
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(arrow->Target);
}

}  // namespace
}  // namespace leveltest

namespace beacontest {

// The goal's column as a camera sees it: seen from near, as built; from afar, never
// thinner than its least share of the screen; beyond what the camera draws, moved in
// along the line of sight and shrunk in proportion, so it covers the same pixels.
TEST(GoalBeacon, StaysFindableFromAnyDistanceAndLooksTheSameWhenDrawnNearer) {
    const brevlo::GoalBeacon beacon;
    const platform::Vec3 foot{0, 0, 0};
    const float fov = 60.0f;
    const float drawn = 650.0f;  // the fog's end
    const float half = beacon.heightMetres * 0.5f;
    struct Case {
        float metres;  // the eye's distance from the bay, on the ground
        bool movedIn;
    };
    // Two distances on each side of the 650 m drawing limit.
    for (const Case c : {Case{60, false}, Case{450, false}, Case{900, true}, Case{1500, true}}) {
        const platform::Vec3 eye{c.metres, 2, 0};
        const auto p = beacon.PlaceFor(foot, eye, fov, drawn);
        const platform::Vec3 natural = foot + platform::Vec3{0, half, 0};
        const float naturalDistance = glm::length(natural - eye);
        const float distance = glm::length(p.centre - eye);
        EXPECT_EQ(distance < naturalDistance - 1, c.movedIn) << c.metres << " m";
        // The centre's distance plus half the height bounds how far either end of the column's
        // axis can be from the eye.
        EXPECT_LT(distance + half, drawn) << c.metres << " m: the renderer would drop it";
        // Same direction, same angular size as the column would have where it stands.
        EXPECT_GT(glm::dot(glm::normalize(p.centre - eye), glm::normalize(natural - eye)), 0.99999f) << c.metres;
        // Equal angular size means that scale and distance shrink together: a column moved in from
        // 900 m to 600 m would need a scale of two thirds.
        EXPECT_NEAR(p.scale.y * naturalDistance / distance, 1.0f, 1e-3f) << c.metres << " m";
        // The radius as a share of half the view's extent at that distance, which for 60 degrees
        // at 450 m is about 260 m. The factor 0.999 below leaves room for float rounding.
        const float widthShare = beacon.radiusMetres * p.scale.x / (distance * std::tan(glm::radians(fov * 0.5f)));
        EXPECT_GE(widthShare, beacon.leastScreenShare * 0.999f) << c.metres << " m";
    }
    // Close by it is the model as built.
    const auto near = beacon.PlaceFor(foot, {20, 2, 0}, fov, drawn);
    EXPECT_EQ(near.scale, platform::Vec3(1, 1, 1));
}

}  // namespace beacontest
