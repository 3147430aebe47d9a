// The front end's scenes: how long the main menu and the garage take to build (and how
// many objects they hold), and a whole main-menu frame drawn offscreen at 1280x720 with
// its draws and triangles, since the menu's truck of display cars is most of its load.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include "GamePlayLevel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"
#include "scenes/SceneList.h"

using namespace platform;

namespace {

using brevlo::bench::Frame;

// A fresh install opening one scene.
struct Screen {
    MemoryStore store;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsWorld> physics;

    explicit Screen(const char* scene) {
        Log::SetQuiet(true);
        Prefs::Install(&store);
        world = std::make_unique<World>();
        world->MakeCurrent();
        physics = std::make_unique<PhysicsWorld>();
        physics->MakeCurrent();
        brevlo::RegisterScenes(world->scenes());
        world->scenes().LoadNow(scene);
        for (int i = 0; i < 5; ++i) Frame(*world, *physics);
    }
    ~Screen() {
        world.reset();
        physics.reset();
        Prefs::Install(nullptr);
    }
};

const char* SceneOf(int64_t which) { return which == 0 ? "TovoMainMenu" : "TovoVehicleSelection"; }

void BM_FrontEndSceneLoad(benchmark::State& state) {
    Screen screen(SceneOf(state.range(0)));
    for (auto _ : state) {
        screen.world->scenes().LoadNow(SceneOf(state.range(0)));
        screen.world->FlushFrameEnd();
    }
    state.counters["objects"] = static_cast<double>(screen.world->ObjectCount());
}
BENCHMARK(BM_FrontEndSceneLoad)->ArgName("garage")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MainMenuRenderedFrame(benchmark::State& state) {
    auto device = brevlo::bench::OffscreenDevice(state);
    if (!device) return;
    Renderer renderer(*device);
    Screen screen("TovoMainMenu");
    brevlo::bench::TimeFrames(state, *device, [&] {
        Frame(*screen.world, *screen.physics);
        renderer.Render(*screen.world);
    });
    const RenderStats& stats = renderer.stats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["casters"] = stats.shadowCasters;
    state.counters["triangles"] = stats.triangles;
}
BENCHMARK(BM_MainMenuRenderedFrame)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
