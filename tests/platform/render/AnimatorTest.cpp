/*
 * Plays a two-track clip on a small hierarchy and reads the resulting pose back from the
 * transforms. Each test sets the animator's state or its speed parameter, then runs whole world
 * frames so that the animator advances and writes the pose. Height tells the clip time: the deck
 * climbs 0.5 m per second of clip, so 1 m means 2 s.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/render/Animator.h"
#include "platform/scene/World.h"

namespace brevlo::test {
namespace {

using namespace platform;

// A lifter: its "Deck" child rises 2 m over 4 s; the root turns a quarter.
class AnimatorPlayback : public ::testing::Test {
protected:
    // The world owns both objects and the animator, so the fixture's raw pointers stay valid for
    // as long as nothing is destroyed. Playback speed is read from the parameter named here.
    void SetUp() override {
        world.MakeCurrent();
        root = &world.CreateObject("Lifter");
        deck = &world.CreateObject("Deck", root);
        auto clip = std::make_shared<AnimationClip>();
        clip->AddPosition("Deck", {{0, {0, 0, 0}}, {4, {0, 2, 0}}});
        clip->AddRotation("", {{0, {0, 0, 0}}, {4, {0, 90, 0}}});
        clip->loop = false;
        animator = &root->AddComponent<Animator>();
        animator->clip = clip;
        animator->speedParameter = "Speed";
    }
    // One frame of dt seconds through the world's phases.
    void Tick(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.RunFrame(dt);
    }
    float DeckY() const { return deck->transform().localPosition().y; }

    World world;
    SceneObject* root = nullptr;
    SceneObject* deck = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorPlayback, InterpolatesChildAndRootTracksOverTime) {
    animator->SetFloat("Speed", 1);
    Tick(0.05f, 40);  // 2 s
    EXPECT_NEAR(DeckY(), 1.0f, 0.03f);
    EXPECT_NEAR(root->transform().localEulerAngles().y, 45.0f, 1.0f);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.01f);
}

// Starts at 2 s of the 4 s clip and plays back one second to 1 s, where the deck is at 0.5 m.
TEST_F(AnimatorPlayback, SpeedParameterScalesAndReversesPlayback) {
    animator->SetNormalizedTime(0.5f);
    animator->SetFloat("Speed", -1);
    Tick(0.05f, 20);  // 1 s backwards
    EXPECT_NEAR(DeckY(), 0.5f, 0.03f);
    animator->SetFloat("Speed", 0);
    Tick(0.05f, 20);
    EXPECT_NEAR(DeckY(), 0.5f, 0.03f) << "zero speed holds the pose";
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0) << "names are case-sensitive; an unset one reads 0";
}

TEST_F(AnimatorPlayback, ClampedClipHoldsAtItsEnds) {
    animator->SetFloat("Speed", 1);
    Tick(0.1f, 80);  // 8 s of a 4 s clip
    EXPECT_NEAR(DeckY(), 2.0f, 1e-4f);
    animator->SetFloat("Speed", -1);
    Tick(0.1f, 80);
    EXPECT_NEAR(DeckY(), 0.0f, 1e-4f);
}

// Five seconds wrap to 5 - 4 = 1 s, hence 0.5 m rather than the 2 m of a clamped clip.
TEST_F(AnimatorPlayback, LoopingClipWrapsAround) {
    animator->clip->loop = true;
    animator->SetFloat("Speed", 1);
    Tick(0.1f, 50);  // 5 s: one second into the second loop
    EXPECT_NEAR(DeckY(), 0.5f, 0.03f);
}

TEST_F(AnimatorPlayback, DisabledAnimatorFreezesWhereItStands) {
    animator->SetFloat("Speed", 1);
    Tick(0.1f, 10);
    const float held = DeckY();
    animator->SetEnabled(false);
    Tick(0.1f, 10);
    EXPECT_FLOAT_EQ(DeckY(), held);
    animator->SetEnabled(true);
    Tick(0.1f, 10);
    EXPECT_GT(DeckY(), held);
}

// No frame is run here: setting the time must write the pose itself. 0.75 * 4 s = 3 s, and 0.75 *
// 2 m = 1.5 m.
TEST_F(AnimatorPlayback, SetNormalizedTimePosesAtOnce) {
    animator->SetNormalizedTime(0.75f);
    EXPECT_NEAR(DeckY(), 1.5f, 1e-4f);
    EXPECT_NEAR(animator->time(), 3.0f, 1e-4f);
}

}  // namespace
}  // namespace brevlo::test
