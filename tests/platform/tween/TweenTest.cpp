/*
 * Runs tweens on one scene object and checks where its transform ends up and how many tweens the
 * world still holds. Tick advances the clock, the tweens and the end-of-frame work in that order,
 * without the rest of a frame. Finished, replaced and orphaned tweens must leave the count, while
 * a looping one stays.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"

using namespace platform;

namespace {

void Tick(World& w, float seconds) {
    const float dt = 1.0f / 60;
    // Rounds to the nearest frame: 0.45 s is 27 steps, where plain truncation could lose one to
    // float error.
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
        w.time().Advance(dt);
        w.RunTweens();
        w.FlushFrameEnd();
    }
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        object = &world.CreateObject("button");
    }
    World world;
    SceneObject* object = nullptr;
};

TEST_F(TweenTest, MoveWaitsForItsDelayThenArrives) {
    Tween::Move(*object, {.target = {100, 50, 1}, .duration = 1, .delay = 0.5f, .ease = Ease::OutElastic});
    Tick(world, 0.45f);
    EXPECT_EQ(object->transform().localPosition(), Vec3(0, 0, 0));
    // 27 + 72 frames make 1.65 s, past the 0.5 s delay plus 1 s of movement.
    Tick(world, 1.2f);
    EXPECT_NEAR(object->transform().localPosition().x, 100, 1e-3);
    EXPECT_NEAR(object->transform().localPosition().y, 50, 1e-3);
    EXPECT_EQ(world.tweens().Count(), 0u);
}

TEST_F(TweenTest, OvershootingEasesPassTheTargetAndSettle) {
    float peak = 0;
    Tween::Scale(*object, {.target = {2, 2, 2}, .duration = 1, .ease = Ease::OutBack});
    for (int i = 0; i < 60; ++i) {
        // Sampled one frame at a time, since the overshoot has gone by the end.
        Tick(world, 1.0f / 60);
        peak = std::max(peak, object->transform().localScale().x);
    }
    EXPECT_GT(peak, 2.0f);
    EXPECT_NEAR(object->transform().localScale().x, 2.0f, 1e-3);
}

TEST_F(TweenTest, NewTweenOfSameKindReplacesTheOldOne) {
    Tween::Move(*object, {.target = {10, 0, 0}, .duration = 1});
    Tick(world, 0.5f);
    Tween::Move(*object, {.target = {-10, 0, 0}, .duration = 1, .y = false});
    Tween::Rotate(*object, {.target = {0, 90, 0}, .duration = 1});
    // The second Move took the place of the first, and Rotate is a different kind, so 2 remain of
    // 3.
    EXPECT_EQ(world.tweens().Count(), 2u);
    Tick(world, 1.1f);
    EXPECT_NEAR(object->transform().localPosition().x, -10, 1e-3);
    EXPECT_NEAR(object->transform().localEulerAngles().y, 90, 1e-2);
}

TEST_F(TweenTest, PingPongGoesThereAndBackForever) {
    Tween::Scale(*object, {.target = {3, 1, 1}, .duration = 0.5f, .loop = TweenLoop::PingPong});
    Tick(world, 0.5f);
    // One leg takes 0.5 s. The loose tolerance allows for a frame that lands near the turning
    // point rather than on it.
    EXPECT_NEAR(object->transform().localScale().x, 3, 0.05);
    Tick(world, 0.5f);
    EXPECT_NEAR(object->transform().localScale().x, 1, 0.05);
    Tick(world, 10);
    EXPECT_EQ(world.tweens().Count(), 1u);
}

TEST_F(TweenTest, TweensStandStillAtTimeScaleZeroAndDieWithTheirObject) {
    Tween::Move(*object, {.target = {10, 0, 0}, .duration = 1});
    Time::SetTimeScale(0);
    Tick(world, 1);
    EXPECT_EQ(object->transform().localPosition().x, 0);
    Time::SetTimeScale(1);
    world.Destroy(*object);
    // Six frames are far short of the 1 s duration, so the tween can only have gone with its
    // object.
    Tick(world, 0.1f);
    EXPECT_EQ(world.tweens().Count(), 0u);
}

}  // namespace
