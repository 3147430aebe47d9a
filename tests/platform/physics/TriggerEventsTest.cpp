// Trigger callbacks for a body crossing a trigger box: the order (enter, then a stay on
// every later overlapping step, then one exit) and that both sides hear each event.
#include <gtest/gtest.h>

#include "platform/physics/SphereCollider.h"
#include "platform/physics/PhysicsTestWorld.h"

namespace platform::testing {
namespace {

// What the crossing test does to the scene once the ball is inside the trigger. None leaves the
// ball to its own motion.
enum class Action { None, TeleportOut, DisableBody, DestroyBody, DisableTrigger };

// One crossing, with the event sequence each side should have recorded at the end. Speed decides
// how many stays there are: the ball's centre needs about 0.067 s for the 2 m trigger at 30 m/s,
// but 1.33 s at 1.5 m/s.
struct TriggerCase {
    const char* name;
    float speed;  // m/s along +x from x = -5; the trigger spans -1 .. 1, the ball is 0.5 across
    // Zero keeps the speed constant, so the ball comes out on the far side. With linear damping
    // the ball coasts about speed / drag, so 3.0 and 0.6 give 5 m and it stops near x = 0.
    float drag;
    Action action;  // done ten steps after the enter
    // Not compared for DestroyBody, because the ball's recorder goes away with the ball.
    const char* bodySees;
    const char* triggerSees;
};

class TriggerCrossing : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerCrossing, ReportsEnterStayExitInOrder) {
    const TriggerCase& tc = GetParam();
    PhysicsTestWorld t;
    SceneObject& trigger = t.Trigger("Zone", {0, 0, 0}, {2, 2, 2});
    auto& triggerLog = trigger.AddComponent<EventRecorder>();

    SceneObject& ball = t.world.CreateObject("Ball");
    ball.transform().SetLocalPosition({-5, 0, 0});
    auto& body = ball.AddComponent<Rigidbody>(1.0f);
    body.useGravity = false;
    body.drag = tc.drag;
    ball.AddComponent<SphereCollider>(0.5f);
    auto& ballLog = ball.AddComponent<EventRecorder>();
    body.SetVelocity({tc.speed, 0, 0});

    bool acted = false;
    // Every case runs all 600 frames, so an event that arrives late or twice still ends up in the
    // logs.
    for (int frame = 0; frame < 600; ++frame) {
        t.Frame();
        // The action happens at most once and waits for an enter. That also guarantees the log has
        // an entry before the next line calls front().
        if (acted || tc.action == Action::None || triggerLog.Count("enter") == 0) continue;
        // The wait is counted in physics steps, not frames: an enter at step 100 lets the action
        // run once the step count reaches 110. By then some stays have been logged.
        if (PhysicsWorld::Current().stepCount() < triggerLog.entries.front().step + 10) continue;
        acted = true;
        switch (tc.action) {
            case Action::TeleportOut: body.Teleport({20, 0, 0}, Quat(1, 0, 0, 0)); break;
            case Action::DisableBody: ball.SetActive(false); break;
            case Action::DestroyBody: t.world.Destroy(ball); break;
            case Action::DisableTrigger: trigger.SetActive(false); break;
            case Action::None: break;
        }
    }

    // A crossing logs many stays but the expected text names only one, so Sequence stands for the
    // order of kinds. The number of stays is checked step by step further down.
    EXPECT_EQ(triggerLog.Sequence(), tc.triggerSees);
    // ballLog refers to a component on the ball and must not be read after the ball is destroyed.
    // The trigger's log outlives it and is checked in every case.
    if (tc.action != Action::DestroyBody) {
        EXPECT_EQ(ballLog.Sequence(), tc.bodySees);
        for (const auto& e : ballLog.entries) EXPECT_EQ(e.other, "Zone");
    }
    for (const auto& e : triggerLog.entries) EXPECT_EQ(e.other, "Ball");

    // One stay for every step strictly between the enter and the exit, and no gaps.
    const auto& entries = triggerLog.entries;
    // This has to be an ASSERT, since front() and back() below are undefined on an empty log.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(triggerLog.Count("enter"), 1);
    // Ends up one past the last stay. With an enter at step 100 and stays at 101 to 109 it
    // finishes at 110, which is the step where an ordinary exit belongs; for a destroyed body the
    // exit belongs at 109.
    uint64_t expectStep = entries.front().step + 1;
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].kind != "stay") break;
        EXPECT_EQ(entries[i].step, expectStep) << "stay " << i;
        ++expectStep;
    }
    // Cases that end inside, or whose trigger is switched off, have no exit in the trigger's log
    // and skip this check.
    if (triggerLog.Count("exit") == 1) {
        EXPECT_EQ(entries.back().kind, "exit");
        // A destroyed body leaves at the end of the frame whose step last saw it; every other
        // exit comes on the first step without overlap.
        const uint64_t exitStep = tc.action == Action::DestroyBody ? expectStep - 1 : expectStep;
        EXPECT_EQ(entries.back().step, exitStep);
    }
}

// The two disabling cases mirror each other: the side that is switched off hears no exit, while
// the side still active does. The lambda turns each case name into the test's name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerCrossing,
    ::testing::Values(
        TriggerCase{"Fast", 30.0f, 0.0f, Action::None, "enter stay exit", "enter stay exit"},
        TriggerCase{"Slow", 1.5f, 0.0f, Action::None, "enter stay exit", "enter stay exit"},
        TriggerCase{"StopsInside", 3.0f, 0.6f, Action::None, "enter stay", "enter stay"},
        TriggerCase{"TeleportedOut", 2.0f, 0.0f, Action::TeleportOut, "enter stay exit", "enter stay exit"},
        TriggerCase{"BodyDisabledInside", 2.0f, 0.0f, Action::DisableBody, "enter stay", "enter stay exit"},
        TriggerCase{"BodyDestroyedInside", 2.0f, 0.0f, Action::DestroyBody, "", "enter stay exit"},
        TriggerCase{"TriggerDisabledInside", 2.0f, 0.0f, Action::DisableTrigger, "enter stay exit", "enter stay"}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return info.param.name; });

// Sleep must not end an overlap. The crate has to be asleep before the stays are counted,
// otherwise the 30 further frames would prove nothing about sleeping bodies. One stay is expected
// for each of those frames.
TEST(TriggerEvents, StopsInsideKeepsStayingAfterTheBodySleeps) {
    PhysicsTestWorld t;
    t.Ground();
    SceneObject& zone = t.Trigger("Zone", {0, 1, 0}, {4, 2, 4});
    auto& log = zone.AddComponent<EventRecorder>();
    SceneObject& box = t.Box("Crate", {0, 0.5f, 0});
    t.Seconds(5);
    ASSERT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
    const int stays = log.Count("stay");
    t.Frames(30);
    EXPECT_EQ(log.Count("stay"), stays + 30);
    EXPECT_EQ(log.Count("exit"), 0);
}

// The zone overlaps the ground from the first frame, yet neither side may log anything: two
// colliders that stay static form no trigger pair.
TEST(TriggerEvents, StaticWorldNeverTouchesATrigger) {
    PhysicsTestWorld t;
    SceneObject& ground = t.Ground();
    auto& groundLog = ground.AddComponent<EventRecorder>();
    SceneObject& zone = t.Trigger("Zone", {0, 0, 0}, {4, 4, 4});  // half buried in the ground
    auto& zoneLog = zone.AddComponent<EventRecorder>();
    t.Frames(10);
    EXPECT_TRUE(groundLog.entries.empty());
    EXPECT_TRUE(zoneLog.entries.empty());
}

// Both objects move 60 * 0.1 = 6 m, the car from x = -5 to 1 and the load from z = 5 to -1. Each
// ends still overlapping the zone, so one enter apiece is expected.
TEST(TriggerEvents, KinematicBodyAndMovedStaticColliderDoTouchTriggers) {
    PhysicsTestWorld t;
    SceneObject& zone = t.Trigger("Zone", {0, 0, 0}, {2, 2, 2});
    auto& log = zone.AddComponent<EventRecorder>();
    SceneObject& car = t.Box("Traffic", {-5, 0, 0}, {1, 1, 1}, 1, true);
    SceneObject& load = t.world.CreateObject("Load");
    load.transform().SetLocalPosition({0, 0, 5});
    load.AddComponent<BoxCollider>(Vec3{1, 1, 1});
    for (int i = 0; i < 60; ++i) {
        car.transform().Translate({0.1f, 0, 0}, false);   // kinematic, moved by its transform
        load.transform().Translate({0, 0, -0.1f}, false);  // no body at all: static, then moving
        t.Frame();
    }
    EXPECT_EQ(log.Count("enter", "Traffic"), 1);
    EXPECT_EQ(log.Count("enter", "Load"), 1);
}

// The zone spans z = 2 to 4. In one second at 3 m/s the cab moves from z = 0 to 3 and enters it,
// while the trailer only gets from -6 to -3. A single enter naming the cab shows that the child is
// reported, not the body's object.
TEST(TriggerEvents, CompoundBodyReportsTheChildColliderThatTouched) {
    PhysicsTestWorld t;
    SceneObject& zone = t.Trigger("Zone", {0, 0, 3}, {2, 2, 2});
    auto& zoneLog = zone.AddComponent<EventRecorder>();
    SceneObject& truck = t.world.CreateObject("Truck");
    auto& body = truck.AddComponent<Rigidbody>(10.0f);
    body.useGravity = false;
    SceneObject& cab = t.world.CreateObject("Cab", &truck);
    cab.transform().SetLocalPosition({0, 0, 0});
    cab.AddComponent<BoxCollider>(Vec3{1, 1, 1});
    SceneObject& trailer = t.world.CreateObject("Trailer", &truck);
    trailer.transform().SetLocalPosition({0, 0, -6});
    trailer.AddComponent<BoxCollider>(Vec3{1, 1, 1});
    auto& truckLog = truck.AddComponent<EventRecorder>();
    body.SetVelocity({0, 0, 3});
    t.Seconds(1.0f);
    ASSERT_EQ(zoneLog.Count("enter"), 1);
    EXPECT_EQ(zoneLog.entries.front().other, "Cab");
    // The body's own object hears it too, naming the trigger.
    EXPECT_EQ(truckLog.Count("enter", "Zone"), 1);
}

}  // namespace
}  // namespace platform::testing
