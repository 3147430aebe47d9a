// One physics step of the proving ground with the player's car driving and twenty
// traffic cars on their loops: the fixed-update hooks plus the simulation step with its
// callbacks, as the engine runs them 60 times a second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/vehicle/TrafficCar.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/TrackScene.h"

namespace {

using namespace platform;

struct Track {
    World world;
    PhysicsWorld physics;

    Track() {
        world.MakeCurrent();
        physics.MakeCurrent();
        Log::SetQuiet(true);
        brevlo::BuildTrackScene(world);
        // Nineteen more traffic cars, spread over two loops, make twenty.
        const std::vector<Vec3> outer{{44, 0, -56}, {86, 0, -56}, {86, 0, 56}, {44, 0, 56}};
        const std::vector<Vec3> inner{{-60, 0, 40}, {-20, 0, 40}, {-20, 0, 90}, {-60, 0, 90}};
        for (int i = 0; i < 19; ++i) {
            const auto& loop = i % 2 ? outer : inner;
            SceneObject& car = VehicleBuilder::Traffic(world, "Traffic" + std::to_string(i), loop, 30.0f + i);
            car.GetComponent<TrafficCar>()->PlaceAt(i / 2);
        }
        // The player drives a wide circle on the field.
        world.Find("PlayerCar")->GetComponent<VehicleController>()->SetExternalInput(VehicleInput{.throttle = 0.4f, .steer = 0.35f});
        for (int i = 0; i < 120; ++i) Step();
    }
    ~Track() { Log::SetQuiet(false); }

    void Step() {
        world.time().Advance(TimeState::kFixedDelta);
        world.RunStarts();
        world.time().inFixedStep = true;
        world.RunFixedUpdate();
        physics.FixedStep(world);
        world.time().inFixedStep = false;
    }
};

void BM_TrackPhysicsStep(benchmark::State& state) {
    Track track;
    for (auto _ : state) {
        track.Step();
        benchmark::ClobberMemory();
    }
    state.SetLabel("player car + 20 traffic cars + pedestrian");
}
BENCHMARK(BM_TrackPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
