// What FixedUpdate sees of time: a slowed or sped-up game takes its fixed steps less or
// more often, each a whole step of game time, so the steps of a stretch of frames add up
// to the game time that passed.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/PhysicsTestWorld.h"
#include "platform/time/Time.h"

namespace platform::testing {
namespace {

class StepClock : public Component {
public:
    double sum = 0;
    int steps = 0;
    float largest = 0;

    void FixedUpdate() override {
        sum += Time::deltaTime();
        largest = std::max(largest, Time::deltaTime());
        ++steps;
    }
};

TEST(FixedStep, StepsAddUpToTheGameTimeThatPassedAtAnyTimeScale) {
    for (const float scale : {0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) {
        PhysicsTestWorld t;
        auto& clock = t.world.CreateObject("Clock").AddComponent<StepClock>();
        Time::SetTimeScale(scale);
        const double start = t.world.time().gameTime;
        t.Frames(120);
        const double passed = t.world.time().gameTime - start;
        // The accumulator may still hold part of a step at the end.
        EXPECT_NEAR(clock.sum, passed, TimeState::kFixedDelta) << "time scale " << scale;
        EXPECT_NEAR(clock.steps, 120 * scale, 1.0) << "time scale " << scale;
        if (clock.steps > 0) {
            EXPECT_FLOAT_EQ(clock.largest, TimeState::kFixedDelta) << "time scale " << scale;
        }
    }
}

}  // namespace
}  // namespace platform::testing
