/*
 * Checks how game time, real time, timers and sequences (coroutines) interact in a World. Waiter's
 * methods append to one log as they run, so the order of its strings records the order in which
 * the world resumed them. Tests start waits or timers, change the time scale or the object's
 * state, then advance the world and compare the log or the remaining counts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WorldFrames.h"
#include "platform/scene/World.h"

using namespace platform;
using platform::test::Frame;
using platform::test::Frames;

namespace {

// Sets a flag when destroyed, so a test can see a sequence's frame being torn down.
struct Witness {
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

class Waiter : public Component {
public:
    std::vector<std::string> log;
    bool frameDestroyed = false;

    void Fired() { log.push_back("timer"); }

    Sequence GameWait() {
        // Lives in the coroutine frame across the wait, so its destructor runs when that frame is
        // torn down, finished or not.
        Witness w{&frameDestroyed};
        co_await Seconds{1.0f};
        log.push_back("game");
    }
    Sequence RealWait() {
        co_await RealSeconds{1.0f};
        log.push_back("real");
    }
    Sequence Steps() {
        log.push_back("step0");
        co_await NextFrame{};
        log.push_back("step1");
        co_await EndOfFrame{};
        log.push_back("end");
    }
    Sequence HideSelf() {
        co_await Seconds{0.1f};
        gameObject().SetActive(false);  // stops this very sequence while it runs
        log.push_back("after-hide");
        co_await Seconds{0.1f};
        // Reached only if a stopped sequence were resumed.
        log.push_back("never");
    }
};

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static Time calls take no world, so this one has to be current before a test uses
        // them.
        world.MakeCurrent();
        object = &world.CreateObject("waiter");
        waiter = &object->AddComponent<Waiter>();
    }
    World world;
    SceneObject* object = nullptr;
    Waiter* waiter = nullptr;
};

TEST_F(TimeTest, ZeroTimeScaleStallsGameTimeButNotRealTime) {
    waiter->StartCoroutine(waiter->GameWait());
    waiter->StartCoroutine(waiter->RealWait());
    waiter->Invoke(&Waiter::Fired, 1.0f);
    Time::SetTimeScale(0);
    // Two real seconds outlast the 1 s real wait, while at scale 0 the game wait and the timer
    // make no progress.
    Frames(world, 2.0f);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"real"}));
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
    Time::SetTimeScale(1);
    Frames(world, 1.05f);
    // Both were due after 1 s of game time; the order shows timers running ahead of sequences.
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"real", "timer", "game"}));
}

TEST_F(TimeTest, DeltaIsClampedSoAHitchCannotJumpTheWorld) {
    Frame(world, 2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), TimeState::kMaxDelta);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
}

TEST_F(TimeTest, NextFrameAndEndOfFrameResumeInTheirPhases) {
    waiter->StartCoroutine(waiter->Steps());
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"step0"})) << "runs at once up to its first wait";
    // The phases are stepped by hand so that the log can be read between them; after a whole frame
    // both resumptions would be over.
    world.time().Advance(1.0f / 60);
    world.RunTimersAndSequences();
    EXPECT_EQ(waiter->log.back(), "step1");
    world.RunEndOfFrame();
    EXPECT_EQ(waiter->log.back(), "end");
}

TEST_F(TimeTest, DeactivatingStopsSequencesButNotTimers) {
    waiter->StartCoroutine(waiter->GameWait());
    waiter->Invoke(&Waiter::Fired, 0.5f);
    object->SetActive(false);
    EXPECT_TRUE(waiter->frameDestroyed) << "the sequence's frame is destroyed at once";
    // Long enough for both the 0.5 s timer and the 1 s wait, so the absent "game" is due to the
    // stop.
    Frames(world, 1.5f);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"timer"}));
    EXPECT_EQ(world.sequences().Count(), 0u);
}

TEST_F(TimeTest, ASequenceMayHideItsOwnObject) {
    waiter->StartCoroutine(waiter->HideSelf());
    // The two waits add up to 0.2 s, so 0.5 s would reach "never" had the sequence survived.
    Frames(world, 0.5f);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"after-hide"}));
    EXPECT_EQ(world.sequences().Count(), 0u);
}

TEST_F(TimeTest, DestroyingTheComponentDropsItsTimers) {
    waiter->Invoke(&Waiter::Fired, 0.2f);
    EXPECT_TRUE(waiter->IsInvoking());
    world.Destroy(*object);
    Frame(world);
    EXPECT_EQ(world.timers().Count(), 0u);
    Frames(world, 0.5f);  // nothing may call into the freed component (ASan would tell)
}

TEST_F(TimeTest, TimersFireInDueOrderAndCanBeCancelledFromACall) {
    std::vector<int> order;
    waiter->InvokeCall([&] { order.push_back(2); }, 0.2f);
    // Added second but due first. It cancels the 0.2 s call from inside a timer call, so 2 is
    // never recorded.
    waiter->InvokeCall([&] { order.push_back(1); waiter->CancelInvoke(); }, 0.1f);
    Frames(world, 0.5f);
    EXPECT_EQ(order, (std::vector<int>{1}));
}

}  // namespace
