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
//
// Whichever step runs second finds the world in the caches the first one warmed, so the
// order swaps every iteration: "ratio" is over both orders, "ratio_first" compares each
// step where it ran straight after the hooks (as the engine's step always does in the
// game), and "ratio_second" where it ran after the other step.
void BM_GamePlayPhysicsAgainstBareBullet(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration hooks{}, engine[2]{}, bullet[2]{};  // [0]: ran first, [1]: ran second
    // Blocks Bullet allocated inside each kind of step (operator new is not its allocator).
    uint64_t engineBulletAllocs = 0, bulletAllocs = 0;
    auto engineStep = [&] {
        const uint64_t blocks = PhysicsWorld::BulletAllocationCount();
        const auto t0 = Clock::now();
        level.world->time().inFixedStep = true;
        level.physics->FixedStep(*level.world);
        level.world->time().inFixedStep = false;
        const auto taken = Clock::now() - t0;
        engineBulletAllocs += PhysicsWorld::BulletAllocationCount() - blocks;
        return taken;
    };
    auto bulletStep = [&] {
        const uint64_t blocks = PhysicsWorld::BulletAllocationCount();
        const auto t0 = Clock::now();
        level.physics->StepBulletOnly();
        const auto taken = Clock::now() - t0;
        bulletAllocs += PhysicsWorld::BulletAllocationCount() - blocks;
        return taken;
    };
    bool engineFirst = true;
    for (auto _ : state) {
        const brevlo::bench::ProfiledRegion profiled;
        const auto t0 = Clock::now();
        level.world->time().inFixedStep = true;
        level.world->RunFixedUpdate();
        level.world->time().inFixedStep = false;
        hooks += Clock::now() - t0;
        if (engineFirst) {
            engine[0] += engineStep();
            bullet[1] += bulletStep();
        } else {
            bullet[0] += bulletStep();
            engine[1] += engineStep();
        }
        engineFirst = !engineFirst;
    }
    const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    const double steps = static_cast<double>(state.iterations());
    state.counters["fixed_update_us"] = us(hooks) / steps;
    state.counters["engine_us"] = us(engine[0] + engine[1]) / steps;
    state.counters["bullet_us"] = us(bullet[0] + bullet[1]) / steps;
    state.counters["ratio"] = us(engine[0] + engine[1]) / us(bullet[0] + bullet[1]);
    state.counters["ratio_first"] = us(engine[0]) / us(bullet[0]);
    state.counters["ratio_second"] = us(engine[1]) / us(bullet[1]);
    state.counters["engine_bullet_allocs"] = static_cast<double>(engineBulletAllocs) / steps;
    state.counters["bullet_allocs"] = static_cast<double>(bulletAllocs) / steps;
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

// The first frame after the gameplay scene is built, without rendering: the components'
// Start (the vehicles stand on what lies under their starts), the first physics step,
// which builds the search trees of the map's static meshes, and the first Update.
void BM_GamePlayFirstFrame(benchmark::State& state) {
    Level level(1);
    for (auto _ : state) {
        state.PauseTiming();
        level.world->scenes().LoadNow("TovoGamePlay");
        level.world->FlushFrameEnd();
        state.ResumeTiming();
        Frame(*level.world, *level.physics);
    }
}
BENCHMARK(BM_GamePlayFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
