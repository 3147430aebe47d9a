// Handling of the car and truck presets on flat ground: acceleration, steering that
// does not roll the vehicle over, brakes, reverse, and the input-enable flag.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DriveTestWorld.h"

namespace platform::testing {
namespace {

TEST(VehicleDriving, CarPassesFiftyWithinFourSecondsUprightAndStraight) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    // Half a second of frames lets the springs come to rest, so the start-line checks below read a
    // standing car and not one still bouncing.
    t.Seconds(0.5f);  // settle on the springs
    ASSERT_NEAR(car.transform().position().y, 0.0f, 0.05f) << "the car stands on its origin";
    ASSERT_EQ(c.WheelsOnGround(), 4);
    ASSERT_LT(c.speed, 0.5f) << "standing still reads as standing still";

    float worstUp = 1, worstDrift = 0;
    // DriveUntil asks the predicate before each frame, so it doubles as a sampler: it records the
    // worst tilt and sideways drift on the way and ends the run at 50 km/h. If that speed is never
    // reached, the call returns the 6 s limit, which fails the 4 s check below.
    const float seconds = t.DriveUntil(car, {.throttle = 1}, 6.0f, [&] {
        worstUp = std::min(worstUp, car.transform().up().y);
        worstDrift = std::max(worstDrift, std::abs(car.transform().position().x));
        return c.speed >= 50.0f;
    });
    EXPECT_LE(seconds, 4.0f);
    EXPECT_GE(seconds, 2.0f) << "a small car, not a rocket";
    // The y of the up axis is the cosine of the tilt, so 0.99 allows about 8 degrees of roll and
    // pitch together.
    EXPECT_GT(worstUp, 0.99f);
    EXPECT_LT(worstDrift, 0.3f);
    EXPECT_EQ(c.WheelsOnGround(), 4);
    EXPECT_GT(car.transform().position().z, 10.0f);
}

TEST(VehicleDriving, TopSpeedIsBounded) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    // A predicate that stays false turns DriveUntil into a fixed run, here 30 s or 1800 frames.
    t.DriveUntil(car, {.throttle = 1}, 30.0f, [] { return false; });
    EXPECT_GT(c.speed, 100.0f);
    EXPECT_LE(c.speed, c.tuning.topSpeedKmh + 1.0f);
}

struct TurnCase {
    const char* name;
    bool truck;
    // Its sign is also used as a factor in the turn check, so a case needs full lock, 1 or -1, for
    // the limit there to hold as written.
    float steer;
};

class FullLockTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(FullLockTurn, TurnsAtThirtyWithoutRolling) {
    const TurnCase& tc = GetParam();
    DriveTestWorld t;
    SceneObject& v = tc.truck ? t.Truck() : t.Car();
    VehicleController& c = DriveTestWorld::Controller(v);
    // Speed is built up with straight wheels first, so the roll and turn figures below cover
    // steering at about 30 km/h and not the run-up.
    t.DriveUntil(v, {.throttle = 1}, 15.0f, [&] { return c.speed >= 30.0f; });
    ASSERT_GE(c.speed, 29.0f);

    // HeadingDegrees comes from atan2 and jumps at 180 degrees, so the turn is summed from the
    // change in each frame. Comparing only the first and last heading could not tell a full circle
    // from none.
    float maxRoll = 0, turned = 0, lastHeading = HeadingDegrees(v.transform());
    // Starts above any real wheel count, so the first sample replaces it.
    int fewestWheels = 99;
    // Cruise works the pedals to hold the speed through the turn: at 28 km/h it gives 0.4
    // throttle, and from 30 to 33 it touches neither pedal.
    t.Cruise(v, 30.0f, tc.steer, 8.0f, [&] {
        maxRoll = std::max(maxRoll, std::abs(RollDegrees(v.transform())));
        const float h = HeadingDegrees(v.transform());
        turned += DeltaAngle(lastHeading, h);
        lastHeading = h;
        fewestWheels = std::min(fewestWheels, c.WheelsOnGround());
    });
    EXPECT_LT(maxRoll, 6.0f);
    EXPECT_GT(v.transform().up().y, 0.99f);
    EXPECT_EQ(fewestWheels, static_cast<int>(c.tuning.wheels.size())) << "no wheel lifts off";
    // Positive steering turns right (towards +x), and it really turns.
    EXPECT_GT(turned * tc.steer, 180.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullLockTurn,
                         ::testing::Values(TurnCase{"CarRight", false, 1.0f}, TurnCase{"CarLeft", false, -1.0f},
                                           TurnCase{"TruckRight", true, 1.0f}),
                         [](const auto& info) { return info.param.name; });

// Gives the same full steering input near standstill and again at about 100 km/h, and compares the
// wheel angles that result.
TEST(VehicleDriving, SteeringLockEasesWithSpeed) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    t.DriveUntil(car, {.throttle = 1, .steer = 1}, 0.5f, [] { return false; });
    // Read now, while the car is still slow, because the next run releases the steering and the
    // angle is lost.
    const float slowLock = c.steerAngleDegrees();
    t.DriveUntil(car, {.throttle = 1}, 20.0f, [&] { return c.speed >= 100.0f; });
    ASSERT_GE(c.speed, 99.0f);
    float maxRoll = 0;
    // Returning false keeps the lock on for the full 3 s, and the largest roll is gathered along
    // the way.
    t.DriveUntil(car, {.throttle = 1, .steer = 1}, 3.0f, [&] {
        maxRoll = std::max(maxRoll, std::abs(RollDegrees(car.transform())));
        return false;
    });
    EXPECT_GT(slowLock, 30.0f);
    EXPECT_LT(c.steerAngleDegrees(), 10.0f);
    EXPECT_LT(maxRoll, 8.0f);
    EXPECT_GT(car.transform().up().y, 0.98f);
}

TEST(VehicleDriving, BrakeStopsThenReversesFromAStandstill) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    t.DriveUntil(car, {.throttle = 1}, 6.0f, [&] { return c.speed >= 50.0f; });
    const float startZ = car.transform().position().z;
    // The signed forward speed is used because speed is a magnitude: it would rise again once the
    // car backs up, while this one keeps falling through zero.
    const float stopSeconds = t.DriveUntil(car, {.brake = 1}, 6.0f, [&] { return c.ForwardSpeedKmh() < 1.0f; });
    const float stoppingDistance = car.transform().position().z - startZ;
    EXPECT_LT(stopSeconds, 3.0f);
    // From 50 km/h, about 13.9 m/s, stopping in 25 m takes an average of some 3.9 m/s² and in 5 m
    // some 19 m/s², so the two limits rule out brakes that are too weak or too abrupt.
    EXPECT_GT(stoppingDistance, 5.0f);
    EXPECT_LT(stoppingDistance, 25.0f);
    // Still holding the brake: now it backs up, no faster than the reverse limit.
    t.DriveUntil(car, {.brake = 1}, 6.0f, [] { return false; });
    EXPECT_LT(c.ForwardSpeedKmh(), -10.0f);
    // Reverse speed is negative, so the limit is a lower bound, with 1 km/h of tolerance.
    EXPECT_GT(c.ForwardSpeedKmh(), -c.tuning.reverseTopSpeedKmh - 1.0f);
    // Gas while rolling backwards brakes first.
    t.DriveUntil(car, {.throttle = 1}, 0.5f, [] { return false; });
    // The car may still be rolling backwards after half a second. With a reverse limit of 30, say,
    // it has to be above -25 km/h by now.
    EXPECT_GT(c.ForwardSpeedKmh(), -c.tuning.reverseTopSpeedKmh + 5.0f);
}

TEST(VehicleDriving, HandbrakeHoldsWithoutReversing) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    t.Seconds(0.5f);
    // Taken after settling, so the drop onto the springs does not count as creeping.
    const Vec3 at = car.transform().position();
    t.DriveUntil(car, {.handbrake = 1}, 2.0f, [] { return false; });
    EXPECT_LT(glm::length(car.transform().position() - at), 0.02f);
}

TEST(VehicleDriving, WithoutControlThrottleIsIgnoredAndTheBrakesHoldOnASlope) {
    DriveTestWorld t;
    // A 12° slope under the car.
    SceneObject& slope = t.world.CreateObject("Slope");
    slope.transform().SetLocalPosition({0, 20, 50});
    // Turning by -12 degrees about the right axis lifts the forward axis, so the car faces uphill
    // and would roll backwards if the brakes let go.
    slope.transform().SetLocalRotation(AngleAxisDegrees(-12, kRight));
    slope.AddComponent<BoxCollider>(Vec3{20, 1, 40});
    SceneObject& flatCar = t.Car({-100, 0, 0});
    SceneObject& slopeCar = VehicleBuilder::Car(t.world, "SlopeCar", {0, 0, 0}, 0);
    // The box is 1 high, so 0.5 above its centre is the top face, and the car's origin is at its
    // wheels' ground level. The slope's rotation is copied too, so all wheels meet the surface.
    slopeCar.transform().SetPosition(slope.transform().TransformPoint({0, 0.5f, 0}));
    slopeCar.transform().SetRotation(slope.transform().rotation());
    for (SceneObject* o : {&flatCar, &slopeCar}) {
        DriveTestWorld::Controller(*o).canControl = false;
        DriveTestWorld::Controller(*o).SetExternalInput(VehicleInput{.throttle = 1, .steer = 1});
    }
    t.Seconds(0.5f);
    // Both reference points are taken after the settling time, so only creep during the next 3 s
    // is measured.
    const Vec3 flatAt = flatCar.transform().position(), slopeAt = slopeCar.transform().position();
    t.Seconds(3.0f);
    EXPECT_LT(glm::length(flatCar.transform().position() - flatAt), 0.02f);
    EXPECT_LT(glm::length(slopeCar.transform().position() - slopeAt), 0.05f);
    EXPECT_LT(DriveTestWorld::Controller(flatCar).speed, 0.2f);
    // Compared exactly: without control the throttle is dropped, not just reduced.
    EXPECT_EQ(DriveTestWorld::Controller(flatCar).appliedInput().throttle, 0.0f);
    EXPECT_FLOAT_EQ(DriveTestWorld::Controller(flatCar).steerAngleDegrees(), 0.0f);
    // Control back: now the same input drives.
    DriveTestWorld::Controller(flatCar).canControl = true;
    // The input is not set again. The full throttle given before the first frame is still held by
    // the controller and takes effect as soon as control returns.
    t.Seconds(1.0f);
    EXPECT_GT(DriveTestWorld::Controller(flatCar).speed, 10.0f);
}

TEST(VehicleDriving, VisualWheelsSpinAndSteer) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    t.DriveUntil(car, {.throttle = 1, .steer = 1}, 1.0f, [] { return false; });
    ASSERT_EQ(c.wheelVisuals.size(), 4u);
    SceneObject& frontLeft = *c.wheelVisuals[0];
    SceneObject& rearLeft = *c.wheelVisuals[2];
    // Rolling forwards turns the top of the wheel forwards: positive about x.
    EXPECT_GT(c.WheelSpinDegrees(2), 90.0f);
    // Spinning a wheel about its axle leaves the axle's direction alone, so rotating the right
    // axis by the wheel's rotation shows steering only, however far the wheel has rolled.
    const Vec3 rearAxle = rearLeft.transform().localRotation() * kRight;
    EXPECT_NEAR(rearAxle.x, 1.0f, 1e-3f) << "rear wheels do not steer";
    const Vec3 frontAxle = frontLeft.transform().localRotation() * kRight;
    // Steering right by an angle swings the axle's z to minus its sine, so 30 degrees gives z =
    // -0.5 and the arcsine of 0.5 gives the 30 back.
    EXPECT_NEAR(std::asin(-frontAxle.z) * kRadToDeg, c.steerAngleDegrees(), 0.5f);
    // Keeps the comparison above from passing with both angles at zero.
    EXPECT_GT(c.steerAngleDegrees(), 10.0f);
    // The wheel sits on the ground: its centre at about its radius.
    EXPECT_NEAR(rearLeft.transform().position().y, c.tuning.wheels[2].radius, 0.03f);
}

TEST(VehicleDriving, RespawnPutsTheCarBackAtRest) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    auto& body = *car.GetComponent<Rigidbody>();
    t.DriveUntil(car, {.throttle = 1, .steer = 0.3f}, 4.0f, [] { return false; });
    ASSERT_GT(c.speed, 30.0f);
    // What the level director's Respawn does, all within one call.
    body.SetKinematic(true);
    // The velocity is not cleared by hand, so the checks below rely on the switch to kinematic and
    // back to drop it. A leftover 30 km/h would carry the car about 8 m in the second that
    // follows.
    car.transform().SetPosition({5, 0, -5});
    car.transform().SetRotation(AngleAxisDegrees(180, kUp));
    body.SetKinematic(false);
    // The full throttle from the drive is still set, and the empty input replaces it so the car
    // does not drive off again.
    c.SetExternalInput(VehicleInput{});
    t.Seconds(1.0f);
    EXPECT_LT(glm::length(car.transform().position() - Vec3(5, 0, -5)), 0.1f);
    // Headings of 180 and -180 are the same direction, and rounding may give either, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(HeadingDegrees(car.transform())), 180.0f, 0.5f);
    EXPECT_LT(c.speed, 0.5f);
}

TEST(VehicleDriving, SpeedReadsTheBodysSpeedInKmh) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    t.DriveUntil(car, {.throttle = 1}, 2.0f, [] { return false; });
    // Velocity is in metres per second, and the factor 3.6 turns it into km/h.
    EXPECT_NEAR(c.speed, glm::length(car.GetComponent<Rigidbody>()->velocity()) * 3.6f, 0.5f);
    EXPECT_GT(c.speed, 20.0f);
    car.GetComponent<Rigidbody>()->SetKinematic(true);
    t.Frame();
    EXPECT_EQ(c.speed, 0.0f) << "a frozen vehicle reads standing still";
}

}  // namespace
}  // namespace platform::testing
