// The gameplay scene: one frame of logic, physics and traffic, and the scene's load.
// The rendered frame is in RenderBench.
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "GamePlayLevel.h"
#include "ProfiledRegion.h"
#include "TouchPlay.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/ui/EventSystem.h"

using namespace platform;
using brevlo::bench::Frame;
using brevlo::bench::Level;

namespace {

void BM_GamePlayFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    brevlo::bench::AllocationMeter allocations;
    for (auto _ : state) {
        const brevlo::bench::ProfiledRegion profiled;
        allocations.Measure([&] { Frame(*level.world, *level.physics); });
    }
    allocations.Report(state);
}
BENCHMARK(BM_GamePlayFrame)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

// Level 1 played by touch (see TouchPlay.h): the event system's share of a frame.
void BM_GamePlayFrameByTouch(benchmark::State& state) {
    Level level(1);
    EventSystem events;
    brevlo::bench::TouchPlay touches(*level.world, events);
    if (!touches.ready()) {
        state.SkipWithError("no driving controls on screen");
        return;
    }
    for (int i = 0; i < 60; ++i) {  // every kind of event once before measuring
        touches.Touch();
        Frame(*level.world, *level.physics, &events);
    }
    brevlo::bench::AllocationMeter allocations;
    for (auto _ : state) {
        const brevlo::bench::ProfiledRegion profiled;
        // The touches are queued inside the measured frame, as the platform's events are.
        allocations.Measure([&] {
            touches.Touch();
            Frame(*level.world, *level.physics, &events);
        });
    }
    allocations.Report(state);
}
BENCHMARK(BM_GamePlayFrameByTouch)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One fixed step of the level's physics as the engine takes it (transforms in, Bullet's
// step, transforms out, contacts and callbacks), against Bullet's step alone on the
// same dynamics world, the two alternating so that the machine's swings fall on both.
// "ratio" is what the engine's step costs for every microsecond Bullet spends; the
// game's fixed-update hooks (vehicles, traffic) run before each step, timed apart.
void BM_GamePlayPhysicsAgainstBareBullet(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration hooks{}, engine{}, bullet{};
    for (auto _ : state) {
        const brevlo::bench::ProfiledRegion profiled;
        const auto t0 = Clock::now();
        level.world->time().inFixedStep = true;
        level.world->RunFixedUpdate();
        const auto t1 = Clock::now();
        level.physics->FixedStep(*level.world);
        level.world->time().inFixedStep = false;
        const auto t2 = Clock::now();
        level.physics->StepBulletOnly();
        const auto t3 = Clock::now();
        hooks += t1 - t0;
        engine += t2 - t1;
        bullet += t3 - t2;
    }
    const auto perStepUs = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["fixed_update_us"] = perStepUs(hooks);
    state.counters["engine_us"] = perStepUs(engine);
    state.counters["bullet_us"] = perStepUs(bullet);
    state.counters["ratio"] = perStepUs(engine) / perStepUs(bullet);
}
BENCHMARK(BM_GamePlayPhysicsAgainstBareBullet)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_GamePlaySceneLoad(benchmark::State& state) {
    Level level(1);
    for (auto _ : state) {
        level.world->scenes().LoadNow("TovoGamePlay");
        level.world->FlushFrameEnd();
    }
}
BENCHMARK(BM_GamePlaySceneLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
