// The proving ground: the player's car reaches the finish on the deck with the gas pedal
// alone, the loaded truck climbs the ramp and stops on the deck, the pond reports water.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/DriveTestWorld.h"
#include "platform/vehicle/OnScreenPedal.h"
#include "platform/vehicle/VehicleAutopilot.h"
#include "scenes/TrackScene.h"

namespace platform::testing {
namespace {

namespace track = brevlo::track;

// Tests here look for messages with Log::Contains, so the memory is emptied before the scene is
// built: a finish logged by an earlier test must not satisfy a later one. Quiet mode is switched
// off again on destruction, so it does not leak into other tests.
struct TrackWorld : PhysicsTestWorld {
    TrackWorld() {
        Log::SetQuiet(true);
        Log::ClearMemory();
        brevlo::BuildTrackScene(world);
    }
    ~TrackWorld() { Log::SetQuiet(false); }
    SceneObject& Find(const char* name) {
        SceneObject* o = world.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Judges one point, the transform's position, not the vehicle's outline: within 15 cm of deck
    // height, inside the deck's width, and past the ramp's end but short of the deck's end.
    bool OnDeck(const Transform& t) const {
        const Vec3 p = t.position();
        return std::abs(p.y - track::kDeckHeight) < 0.15f && std::abs(p.x) < track::kDeckHalfWidth &&
               p.z > track::kRampEndZ && p.z < track::kDeckEndZ;
    }
};

TEST(TrackScene, HoldingGasDrivesTheCarUpTheRampIntoTheFinish) {
    TrackWorld t;
    SceneObject& gas = t.Find("Gas");
    ASSERT_NE(gas.GetComponent<platform::Button>(), nullptr);
    gas.GetComponent<OnScreenPedal>()->Hold();
    SceneObject& car = t.Find("PlayerCar");
    int frames = 0;
    // Gives up after 720 frames, twelve seconds at 60 a second. The limit checked below is nine,
    // so a slow run still reaches the finish and fails on time alone.
    while (frames < 60 * 12 && !Log::Contains("track: finish reached (PlayerCar)")) {
        t.Frame();
        ++frames;
        // An up.y of 0.9 is a tilt of about 26 degrees. The ramp's own pitch counts towards it.
        ASSERT_GT(car.transform().up().y, 0.9f) << "the car stays on its wheels";
    }
    EXPECT_TRUE(Log::Contains("track: finish reached (PlayerCar)"));
    EXPECT_LT(frames, 60 * 9) << frames;
    EXPECT_GT(car.transform().position().y, track::kDeckHeight - 0.2f);
}

TEST(TrackScene, LoadedTruckClimbsTheRampAndStopsOnTheDeckWithTheBrake) {
    TrackWorld t;
    SceneObject& truck = t.Find("Truck");
    VehicleController& c = *truck.GetComponent<VehicleController>();
    c.tuning.mass += 1200.0f;  // a car on board
    auto& pilot = truck.AddComponent<VehicleAutopilot>();
    // Swings onto the line x = 0 at ground level first, then runs straight along z, with the last
    // two points raised to deck height.
    pilot.route = {{14, 0, -26}, {0, 0, -10}, {0, 0, -2}, {0, track::kDeckHeight, 20}, {0, track::kDeckHeight, 30}};
    pilot.cruiseKmh = 18;
    pilot.stopAtEnd = false;
    // Drive until the whole truck is on the deck, then brake.
    int frames = 0;
    while (frames < 60 * 40 && truck.transform().position().z < track::kRampEndZ + 6.0f) {
        t.Frame();
        ++frames;
        ASSERT_GT(truck.transform().up().y, 0.95f);
    }
    ASSERT_TRUE(t.OnDeck(truck.transform())) << "z " << truck.transform().position().z << " y " << truck.transform().position().y;
    // The autopilot goes before the brake is set, so the two do not both drive the controller. The
    // pilot reference is dead from here on.
    truck.DestroyComponent(pilot);
    t.Frame();
    c.SetExternalInput(VehicleInput{.brake = 1});
    frames = 0;
    while (frames < 60 * 5 && c.ForwardSpeedKmh() > 0.5f) {
        t.Frame();
        ++frames;
    }
    EXPECT_LT(frames, 60 * 3) << "the brake stops it within three seconds";
    c.SetExternalInput(VehicleInput{.handbrake = 1});
    t.Seconds(2.0f);
    EXPECT_TRUE(t.OnDeck(truck.transform()));
    EXPECT_LT(c.speed, 0.5f);
}

TEST(TrackScene, DrivingIntoThePondReportsWater) {
    TrackWorld t;
    SceneObject& car = t.Find("PlayerCar");
    // Starts 25 m to the +x side of the pond's centre, turned to face -x, so plain throttle drives
    // into the water.
    car.GetComponent<Rigidbody>()->Teleport(track::kPondCentre + Vec3(25, 0, 0), AngleAxisDegrees(-90, kUp));
    car.GetComponent<VehicleController>()->SetExternalInput(VehicleInput{.throttle = 0.6f});
    t.Seconds(5.0f);
    EXPECT_TRUE(Log::Contains("track: water (PlayerCar)"));
    EXPECT_FALSE(Log::Contains("track: finish reached"));
}

TEST(Truck, LoadedClimbsAFifteenDegreeSlopeFromAStandstill) {
    DriveTestWorld t;
    SceneObject& slope = t.world.CreateObject("Slope");
    // A negative angle about the right axis lifts the +z end, so driving forward is uphill.
    slope.transform().SetLocalRotation(AngleAxisDegrees(-15, kRight));
    slope.transform().SetLocalPosition({0, 6, 0});  // the truck starts well clear of the ground
    slope.AddComponent<BoxCollider>(Vec3{12, 1, 80});
    SceneObject& truck = t.Truck();
    VehicleController& c = DriveTestWorld::Controller(truck);
    c.tuning.mass += 1200.0f;
    truck.GetComponent<Rigidbody>()->Teleport(slope.transform().TransformPoint({0, 0.5f, -20}), slope.transform().rotation());
    // Lets the suspension settle before startY is read, so that movement is not counted as
    // climbing.
    t.Seconds(0.5f);
    const float startY = truck.transform().position().y;
    // Six metres of height at 15 degrees takes 6 / sin 15, about 23 m of slope. Starting at local
    // z -20, the truck ends near +3, well short of the slab's end at +40.
    const float seconds = t.DriveUntil(truck, {.throttle = 1}, 10.0f,
                                       [&] { return truck.transform().position().y - startY > 6.0f; });
    EXPECT_LT(seconds, 8.0f) << "it gains six metres of height up the slope";
    EXPECT_GT(truck.transform().up().y, 0.95f);
    EXPECT_GT(c.ForwardSpeedKmh(), 10.0f);
}

}  // namespace
}  // namespace platform::testing
