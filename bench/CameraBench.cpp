// The chase camera's spring arm, one placement at a time, and the frame in which an
// outcome takes its card's backdrop.
#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "FrameTiming.h"
#include "GamePlayLevel.h"
#include "level/OutcomeBackdrop.h"
#include "level/Tovo03GamePlay.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/vehicle/VehicleCamera.h"

using namespace platform;
using brevlo::bench::Level;

namespace {

// The engine's frame order with the picture drawn in its place, before the frame's end:
// the backdrop's camera is switched off at the end of the frame that takes it.
void DrawnFrame(Level& level, Renderer& renderer) {
    World& world = *level.world;
    const World::FrameSteps steps{
        .physics = [&] { level.physics->Step(world, world.time().delta); },
        .draw =
            [&] {
                GUI::Clear();
                world.RunOnGUI();
                renderer.Render(world);
            },
        .commit = [] { Prefs::Store().Commit(); },
    };
    world.RunFrame(1.0f / 60, steps);
}

// One placement of the chase camera, spring arm included, with the rays it cast: on
// the open road (level 1's start), inside the truck under its upper deck (level 6's,
// where the arm swings out of the truck's open end) and behind the loaded truck
// (level 5's). The rays are what noise cannot move.
void BM_ChaseCameraPlacement(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    SceneObject* cam = level.world->Find("mCam");
    VehicleCamera* chase = cam ? cam->GetComponent<VehicleCamera>() : nullptr;
    if (!chase) {
        state.SkipWithError("no chase camera");
        return;
    }
    brevlo::bench::AllocationMeter allocations;
    int64_t rays = 0;
    int most = 0;
    for (auto _ : state) {
        allocations.Measure([&] { chase->LateUpdate(); });
        rays += chase->raysLastFrame();
        most = std::max(most, chase->raysLastFrame());
    }
    state.counters["rays"] = static_cast<double>(rays) / static_cast<double>(state.iterations());
    state.counters["most_rays"] = most;
    state.counters["swing_reach"] = chase->swing().reach;
    allocations.Report(state);
}
BENCHMARK(BM_ChaseCameraPlacement)->ArgName("level")->Arg(1)->Arg(6)->Arg(5)->Unit(benchmark::kMicrosecond);

// The frame in which an outcome takes its card's backdrop, drawn offscreen at 1280x720:
// the level's own picture plus one at half size from the backdrop's camera. Counters:
// the cameras and draws of that frame and of the plain frame drawn right after it in
// the same round (so the two share the machine's swings), its time, and the picture's
// pixels against the screen's.
void BM_OutcomeBackdropFrame(benchmark::State& state) {
    auto device = brevlo::bench::OffscreenDevice(state);
    if (!device) return;
    Renderer renderer(*device);
    Level level(1);
    SceneObject* keeper = level.world->Find("outcomeBackdrop");
    auto* backdrop = keeper ? keeper->GetComponent<brevlo::OutcomeBackdrop>() : nullptr;
    SceneObject* cam = level.world->Find("mCam");
    const Camera* view = cam ? cam->GetComponent<Camera>() : nullptr;
    brevlo::Tovo03GamePlay* director = brevlo::Tovo03GamePlay::Current();
    if (!backdrop || !view || !director) {
        state.SkipWithError("no backdrop");
        return;
    }
    using Clock = std::chrono::steady_clock;
    RenderStats taking{}, plain{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        backdrop->Capture(*view, director->mainPlayer.Get());
        DrawnFrame(level, renderer);
        device->Finish();
        taking = renderer.stats();
        state.PauseTiming();
        const auto start = Clock::now();
        DrawnFrame(level, renderer);
        device->Finish();
        plainTime += Clock::now() - start;
        plain = renderer.stats();
        state.ResumeTiming();
    }
    state.counters["cameras"] = taking.cameras;
    state.counters["plain_cameras"] = plain.cameras;
    state.counters["draws"] = taking.drawCalls;
    state.counters["plain_draws"] = plain.drawCalls;
    state.counters["plain_ms"] =
        std::chrono::duration<double, std::milli>(plainTime).count() / static_cast<double>(state.iterations());
    const double screen = static_cast<double>(Screen::width()) * Screen::height();
    state.counters["picture_share"] =
        screen > 0 ? static_cast<double>(std::max(1, Screen::width() / 2)) * std::max(1, Screen::height() / 2) / screen : 0;
}
BENCHMARK(BM_OutcomeBackdropFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
