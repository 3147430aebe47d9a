// The gameplay scene: one frame of logic, physics and traffic; one rendered frame at
// 1280x720 offscreen; and the scene's load.
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "FrameTiming.h"
#include "ProfiledRegion.h"
#include "level/Tovo03GamePlay.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"
#include "platform/ui/GUI.h"
#include "scenes/SceneList.h"

using namespace platform;

namespace {

// The engine's frame order, without input and rendering.
void Frame(World& world, PhysicsWorld& physics) {
    const World::FrameSteps steps{
        .physics = [&] { physics.Step(world, world.time().delta); },
        .draw =
            [&world] {
                GUI::Clear();
                world.RunOnGUI();
            },
        .commit = [] { Prefs::Store().Commit(); },
    };
    world.RunFrame(1.0f / 60, steps);
}

struct Level {
    MemoryStore store;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsWorld> physics;

    explicit Level(int level) {
        Log::SetQuiet(true);
        Prefs::Install(&store);
        store.SetInt("CurrentLevel", level);
        store.SetInt("LevelLock", 7);
        store.SetInt("CurrentCar", 2);
        store.SetInt("CustomCar1", 2);
        store.SetInt("CustomCar2", 3);
        world = std::make_unique<World>();
        world->MakeCurrent();
        physics = std::make_unique<PhysicsWorld>();
        physics->MakeCurrent();
        brevlo::RegisterScenes(world->scenes());
        world->scenes().LoadNow("TovoGamePlay");
        for (int i = 0; i < 5; ++i) Frame(*world, *physics);
        if (auto* director = brevlo::Tovo03GamePlay::Current()) {
            if (level == 2 || level == 4) director->StartLevel1(); else director->StartLevel();
        }
        for (int i = 0; i < 30; ++i) Frame(*world, *physics);
    }
    ~Level() {
        world.reset();
        physics.reset();
        Prefs::Install(nullptr);
    }
};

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

// Median and 99th percentile of whole frames drawn offscreen by the software renderer,
// on desktop GL 3.3 (gles:0) or on OpenGL ES 3.0, the phone's path (gles:1).
void BM_GamePlayRenderedFrame(benchmark::State& state) {
    GraphicsDeviceOptions options;
    options.offscreen = true;
    options.vsync = false;
    options.gles = state.range(1) != 0;
    auto device = GraphicsDevice::Create(options);
    if (!device) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    Renderer renderer(*device);
    Level level(static_cast<int>(state.range(0)));
    brevlo::bench::TimeFrames(state, *device, [&] {
        Frame(*level.world, *level.physics);
        renderer.Render(*level.world);
    });
    const RenderStats& stats = renderer.stats();
    state.counters["cameras"] = stats.cameras;
    state.counters["draws"] = stats.drawCalls;
    state.counters["casters"] = stats.shadowCasters;
    state.counters["triangles"] = stats.triangles;
    state.counters["ui_quads"] = stats.uiQuads;
}
BENCHMARK(BM_GamePlayRenderedFrame)
    ->ArgNames({"level", "gles"})
    ->ArgsProduct({{1, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
