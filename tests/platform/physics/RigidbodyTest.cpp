// Bodies: kinematic bodies ignore gravity and forces, teleports leave a body at rest,
// the kinematic flag can be switched at run time, and moved transforms move bodies.
#include <gtest/gtest.h>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTestWorld.h"

namespace platform::testing {
namespace {

// Each input is repeated before each of the 60 frames, so one that leaked through would build up.
// Position is compared exactly, so a pose that merely drifted by rounding fails too.
TEST(Rigidbody, KinematicBodyIsUnmovedByGravityAndForces) {
    PhysicsTestWorld t;
    SceneObject& o = t.Box("Block", {0, 5, 0}, {1, 1, 1}, 2.0f, true);
    auto& body = *o.GetComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        body.AddForce({100, 500, 0});
        body.AddForce({0, 0, 3}, ForceMode::Impulse);
        body.AddTorque({50, 0, 0});
        // A velocity set on a kinematic body must not stick either: it still reads zero after the
        // last frame.
        body.SetVelocity({4, 4, 4});
        t.Frame();
    }
    EXPECT_EQ(o.transform().position(), Vec3(0, 5, 0));
    EXPECT_FLOAT_EQ(glm::dot(o.transform().rotation(), Quat(1, 0, 0, 0)), 1.0f);
    EXPECT_EQ(body.velocity(), Vec3(0));
}

TEST(Rigidbody, DynamicBodyFallsUnderGravity) {
    PhysicsTestWorld t;
    SceneObject& o = t.Box("Block", {0, 10, 0});
    // Sixty steps that update speed before position fall 9.81 / 3600 * (60 * 61 / 2), about 4.99
    // m, which the 0.1 m tolerance below admits.
    t.Seconds(1.0f);
    // Free fall: 4.9 m in the first second (Bullet integrates semi-implicitly, so a little more).
    EXPECT_NEAR(o.transform().position().y, 10 - 4.9f, 0.1f);
    EXPECT_NEAR(o.GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.05f);
}

TEST(Rigidbody, ForcesFollowTheirMode) {
    struct Case {
        ForceMode mode;
        Vec3 push;
        float expectedSpeed;  // after one step, body of 2 kg
    };
    // Only Force and Impulse divide by the 2 kg mass, and only Force and Acceleration are spread
    // over the step: 120 / 2 / 60 = 1, 60 / 60 = 1, 4 / 2 = 2, and 3 unchanged.
    const Case cases[] = {
        {ForceMode::Force, {120, 0, 0}, 120.0f / 2.0f / 60.0f},
        {ForceMode::Acceleration, {60, 0, 0}, 1.0f},
        {ForceMode::Impulse, {4, 0, 0}, 2.0f},
        {ForceMode::VelocityChange, {3, 0, 0}, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsTestWorld t;
        SceneObject& o = t.Box("Block", {0, 0, 0}, {1, 1, 1}, 2.0f);
        auto& body = *o.GetComponent<Rigidbody>();
        body.useGravity = false;
        t.Frame();
        // Pushed once, with a single step before the reading, so the speed is what one call
        // yields.
        body.AddForce(c.push, c.mode);
        t.Frame();
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-3f);
    }
}

TEST(Rigidbody, TeleportLeavesABodyAtRestExactlyThere) {
    PhysicsTestWorld t;
    t.Ground();
    SceneObject& o = t.Box("Block", {0, 3, 0});
    auto& body = *o.GetComponent<Rigidbody>();
    body.SetVelocity({10, 0, 5});
    body.SetAngularVelocity({0, 3, 0});
    t.Frames(20);
    // The ground's top is at y = 0 and the box is 1 m tall, so at y = 0.5 it rests on the ground
    // without falling or being pushed out.
    const Vec3 target{20, 0.5f, -7};
    const Quat turn = AngleAxisDegrees(30, kUp);
    body.Teleport(target, turn);
    // Read before another frame runs: Teleport itself must clear both velocities and write the
    // transform, not leave that to the next step.
    EXPECT_EQ(body.velocity(), Vec3(0));
    EXPECT_EQ(body.angularVelocity(), Vec3(0));
    EXPECT_EQ(o.transform().position(), target);
    // A second of simulation brings out leftover motion, which would carry the box away from the
    // target.
    t.Seconds(1.0f);
    EXPECT_LT(glm::length(o.transform().position() - target), 0.01f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_GT(std::abs(glm::dot(o.transform().rotation(), turn)), 0.9999f);
    EXPECT_LT(glm::length(body.velocity()), 0.01f);
}

TEST(Rigidbody, TeleportedKinematicBodyDoesNotSweep) {
    PhysicsTestWorld t;
    SceneObject& ball = t.Box("Ball", {5, 0, 0});
    ball.GetComponent<Rigidbody>()->useGravity = false;
    SceneObject& pusher = t.Box("Pusher", {0, 0, 0}, {1, 1, 1}, 1, true);
    t.Frame();
    // Jumping past the ball must not give the ball the speed of a 10 m move in one step.
    pusher.GetComponent<Rigidbody>()->Teleport({10, 0, 0}, Quat(1, 0, 0, 0));
    t.Frames(5);
    EXPECT_LT(glm::length(ball.GetComponent<Rigidbody>()->velocity()), 0.01f);
}

// The facing sides start 1 m apart, the ball's at x = 1.5 and the pusher's at 0.5, so at 0.1 m a
// frame they meet after about ten frames and the rest of the loop is pushing.
TEST(Rigidbody, KinematicMovePushesDynamicBodies) {
    PhysicsTestWorld t;
    SceneObject& ball = t.Box("Ball", {2, 0, 0});
    ball.GetComponent<Rigidbody>()->useGravity = false;
    SceneObject& pusher = t.Box("Pusher", {0, 0, 0}, {1, 1, 1}, 1, true);
    auto& log = ball.AddComponent<EventRecorder>();
    auto& pushBody = *pusher.GetComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        // The target builds on the transform's present position, so the pusher advances only if
        // each step writes the previous move back to the transform.
        pushBody.MovePosition(pusher.transform().position() + Vec3(0.1f, 0, 0));  // 6 m/s
        t.Frame();
    }
    EXPECT_GT(ball.GetComponent<Rigidbody>()->velocity().x, 5.0f);
    // Contact may last for many steps, yet it counts as one enter. The ball was at rest before it,
    // so the relative speed is the pusher's own 6 m/s.
    EXPECT_EQ(log.Count("collision", "Pusher"), 1);
    EXPECT_NEAR(log.entries.front().relativeSpeed, 6.0f, 0.5f);
}

TEST(Rigidbody, SwitchingKinematicFreezesAndReleasesAtRest) {
    PhysicsTestWorld t;
    SceneObject& o = t.Box("Car", {0, 20, 0});
    auto& body = *o.GetComponent<Rigidbody>();
    t.Seconds(0.5f);
    // Half a second of gravity gives about 4.9 m/s, so there is real speed for the switch to
    // discard.
    ASSERT_LT(body.velocity().y, -4.0f);
    body.SetKinematic(true);
    const Vec3 frozenAt = o.transform().position();
    t.Seconds(0.5f);
    EXPECT_EQ(o.transform().position(), frozenAt);
    body.SetKinematic(false);
    // Checked before the next frame: the release itself must leave the body at rest, not bring
    // back the speed it had when frozen.
    EXPECT_EQ(body.velocity(), Vec3(0));
    t.Frame();
    // Falling again from rest: one step of gravity, not the old speed.
    EXPECT_NEAR(body.velocity().y, -9.81f / 60.0f, 1e-3f);
}

// No step runs between the two switches, so the body is never simulated as kinematic. The old
// speed must still be dropped and the new pose taken from the transform.
TEST(Rigidbody, RespawnByKinematicMoveWithinOneCallLandsAtRest) {
    PhysicsTestWorld t;
    t.Ground();
    SceneObject& o = t.Box("Car", {0, 0.5f, 0});
    auto& body = *o.GetComponent<Rigidbody>();
    body.SetVelocity({15, 0, 0});
    t.Frames(30);
    // The level director's respawn: kinematic, put back, dynamic again.
    body.SetKinematic(true);
    o.transform().SetPosition({-10, 0.5f, 3});
    o.transform().SetRotation(AngleAxisDegrees(90, kUp));
    body.SetKinematic(false);
    t.Seconds(1.0f);
    EXPECT_LT(glm::length(o.transform().position() - Vec3(-10, 0.5f, 3)), 0.01f);
    EXPECT_LT(glm::length(body.velocity()), 0.01f);
}

// Unlike Teleport, writing the transform keeps the velocity. The step starts from the written x =
// 50 and adds 1/60 m of travel.
TEST(Rigidbody, MovingTheTransformOfADynamicBodyMovesTheBody) {
    PhysicsTestWorld t;
    SceneObject& o = t.Box("Block", {0, 0, 0});
    auto& body = *o.GetComponent<Rigidbody>();
    body.useGravity = false;
    body.SetVelocity({1, 0, 0});
    t.Frame();
    o.transform().SetLocalPosition({50, 0, 0});
    t.Frame();
    EXPECT_NEAR(o.transform().position().x, 50 + 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-4f);
}

// The deck has no Rigidbody and only its parent is moved. Its top is at 1 + 0.1 = 1.1, so the 1 m
// crate rests with its centre at 1.6.
TEST(Rigidbody, StaticColliderFollowsItsMovingParent) {
    PhysicsTestWorld t;
    SceneObject& truck = t.world.CreateObject("DummyTruck");
    SceneObject& deck = t.world.CreateObject("Deck", &truck);
    deck.transform().SetLocalPosition({0, 1, 0});
    deck.AddComponent<BoxCollider>(Vec3{4, 0.2f, 8});
    SceneObject& crate = t.Box("Crate", {0, 1.6f, 0});
    t.Seconds(1.0f);
    ASSERT_NEAR(crate.transform().position().y, 1.6f, 0.02f);
    // The truck slides along; the deck carries the crate with it through friction.
    for (int i = 0; i < 120; ++i) {
        truck.transform().Translate({0, 0, 0.02f}, false);  // 1.2 m/s
        t.Frame();
    }
    // The truck travels 120 * 0.02 = 2.4 m; the lower bound of 1.5 m leaves room for the crate to
    // slip while it picks up speed.
    EXPECT_GT(crate.transform().position().z, 1.5f);
    EXPECT_NEAR(crate.transform().position().y, 1.6f, 0.05f);
}

// Bullet places a body's origin at its centre of mass, so the offset has to be taken out again
// when the object's pose is written. Mixing the two up would show as a 0.4 m error in height; the
// mass centre itself belongs at 0.5 - 0.4 = 0.1.
TEST(Rigidbody, LowerCentreOfMassKeepsItsObjectPose) {
    PhysicsTestWorld t;
    t.Ground();
    SceneObject& o = t.Box("Car", {0, 0.5f, 0}, {2, 1, 4}, 1000.0f);
    o.GetComponent<Rigidbody>()->centerOfMass = {0, -0.4f, 0};
    t.Seconds(1.0f);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(o.GetComponent<Rigidbody>()->worldCenterOfMass().y, 0.1f, 0.02f);
}

TEST(Rigidbody, DynamicMeshColliderUsesItsConvexHull) {
    PhysicsTestWorld t;
    t.Ground();
    // A tetrahedron 1 m tall: as a hull it rests on its base, flat side down.
    auto mesh = std::make_shared<CollisionMesh>();
    // The base lies at local y = 0, so the object's own position reads about 0 once it has landed
    // upright.
    mesh->vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}, {0, 1, 0}};
    mesh->indices = {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};
    SceneObject& rock = t.world.CreateObject("Rock");
    rock.transform().SetLocalPosition({0, 2, 0});
    rock.AddComponent<Rigidbody>(5.0f);
    rock.AddComponent<MeshCollider>(mesh);
    t.Seconds(2.0f);
    EXPECT_NEAR(rock.transform().position().y, 0.0f, 0.06f);
    EXPECT_GT(rock.transform().up().y, 0.99f);
}

TEST(PhysicsWorld, StepRunsFixedStepsForTheAccumulatedTime) {
    PhysicsTestWorld t;
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    SceneObject& o = t.world.CreateObject("Counter");
    auto& counter = o.AddComponent<Counter>();
    // This test calls Step directly instead of running whole frames, so the pending starts are run
    // by hand first.
    t.world.RunStarts();
    // At 60 steps a second 0.05 s is three whole steps. The next two calls bring half a step each:
    // the first only fills the accumulator, the second completes a step.
    EXPECT_EQ(t.physics.Step(t.world, 0.05f), 3);
    EXPECT_EQ(t.physics.Step(t.world, 1.0f / 120.0f), 0);
    EXPECT_EQ(t.physics.Step(t.world, 1.0f / 120.0f), 1);
    EXPECT_EQ(t.physics.Step(t.world, 1.0f), PhysicsWorld::kMaxStepsPerFrame);
    EXPECT_EQ(t.physics.Step(t.world, 0.0f), 0) << "a long hitch drops its backlog";
    EXPECT_EQ(counter.fixed, 3 + 1 + PhysicsWorld::kMaxStepsPerFrame);
    // FixedUpdate runs exactly once per counted step, including those of the capped call.
    EXPECT_EQ(t.physics.stepCount(), static_cast<uint64_t>(counter.fixed));
}

// PhysicsTestWorld would create the physics before any object, so the world is set up by hand
// here. Being declared last, the physics is also destroyed before the world whose objects it
// adopted.
TEST(PhysicsWorld, OrderOfCreationDoesNotMatter) {
    World world;
    world.MakeCurrent();
    SceneObject& ground = world.CreateObject("Ground");
    ground.transform().SetLocalPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>(Vec3{50, 1, 50});
    SceneObject& box = world.CreateObject("Box");
    box.transform().SetLocalPosition({0, 2, 0});
    box.AddComponent<Rigidbody>(1.0f);
    box.AddComponent<BoxCollider>();
    PhysicsWorld physics;  // made after the objects: it adopts them
    for (int i = 0; i < 120; ++i) physics.Step(world, kFrame);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace platform::testing
