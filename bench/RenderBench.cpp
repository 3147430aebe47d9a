// Frame cost of the renderer on whatever GL the machine has (Mesa llvmpipe on CI): the
// gameplay scene's frame and the whole gallery frame at 1280x720, and the UI pass alone
// for 200 widgets. Median and p99 are reported as counters (ms), see FrameTiming.h, and
// beside them what the frame asks of GL (CountGlCalls), which no load on the machine
// moves.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include "GamePlayLevel.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/RenderGallery.h"

namespace {

using platform::GraphicsDevice;

// One offscreen 1280x720 device at a time, desktop GL 3.3 or OpenGL ES 3.0 (the phone's
// path): asking for the other kind closes the first.
GraphicsDevice* Device(bool gles = false) {
    static std::unique_ptr<GraphicsDevice> device;
    static bool deviceGles = false;
    if (!device || deviceGles != gles) {
        device.reset();
        platform::GraphicsDeviceOptions options;
        options.offscreen = true;
        options.vsync = false;
        options.gles = gles;
        options.width = 1280;
        options.height = 720;
        std::string error;
        device = GraphicsDevice::Create(options, &error);
        deviceGles = gles;
        if (!device) std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
    }
    return device.get();
}

// Timed frames of the gameplay benchmark: BREVLO_BENCH_FRAMES, or 200. A run under a
// profiler such as callgrind asks for a few.
int GamePlayFrames() {
    const char* env = std::getenv("BREVLO_BENCH_FRAMES");
    const int frames = env ? std::atoi(env) : 0;
    return frames > 0 ? frames : 200;
}

void ReportStats(benchmark::State& state, const platform::RenderStats& stats) {
    state.counters["cameras"] = stats.cameras;
    state.counters["draws"] = stats.drawCalls;
    state.counters["casters"] = stats.shadowCasters;
    state.counters["triangles"] = stats.triangles;
    state.counters["ui_quads"] = stats.uiQuads;
}

// The gameplay scene with the level started, logic and physics included, on desktop GL
// 3.3 (gles:0) or on OpenGL ES 3.0 (gles:1).
void BM_GamePlayRenderedFrame(benchmark::State& state) {
    GraphicsDevice* device = Device(state.range(1) != 0);
    if (!device) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    platform::Renderer renderer(*device);
    brevlo::bench::Level level(static_cast<int>(state.range(0)));
    const auto frame = [&] {
        brevlo::bench::Frame(*level.world, *level.physics);
        renderer.Render(*level.world);
    };
    brevlo::bench::TimeFrames(state, *device, frame);
    ReportStats(state, renderer.stats());
    brevlo::bench::CountGlCalls(state, *device, frame);
}
BENCHMARK(BM_GamePlayRenderedFrame)
    ->ArgNames({"level", "gles"})
    ->ArgsProduct({{1, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(GamePlayFrames());

void GalleryFrame(platform::World& world) {
    const platform::World::FrameSteps steps{.draw = [&world] {
        platform::GUI::Clear();
        world.RunOnGUI();
    }};
    world.RunFrame(1.0f / 60.0f, steps);
}

void BM_GalleryFrame(benchmark::State& state) {
    GraphicsDevice* device = Device();
    if (!device) {
        state.SkipWithError("no GL");
        return;
    }
    platform::World world;
    world.MakeCurrent();
    brevlo::RenderGallery::Build(world);
    platform::Renderer renderer(*device);
    const auto frame = [&] {
        GalleryFrame(world);
        renderer.Render(world);
    };
    brevlo::bench::TimeFrames(state, *device, frame);
    ReportStats(state, renderer.stats());
    // UI drawn before the cameras, inside opaque panels, and the rects they keep the scene out of.
    state.counters["ui_early_quads"] = renderer.stats().uiEarlyQuads;
    state.counters["ui_cover_rects"] = renderer.stats().uiCoverRects;
    brevlo::bench::CountGlCalls(state, *device, frame);
    platform::RenderSettings::Reset();
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// 200 widgets: 100 rounded panels, 50 labels, 50 filled bars, over a plain screen.
void BM_UiPass200(benchmark::State& state) {
    GraphicsDevice* device = Device();
    if (!device) {
        state.SkipWithError("no GL");
        return;
    }
    platform::World world;
    world.MakeCurrent();
    {
        platform::World::BuildScope scope(world);
        platform::SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        for (int i = 0; i < 200; ++i) {
            // Appended, not `"W" + std::to_string(i)`: GCC 12's optimiser misreads the prepend
            // of a one-letter literal as an overlapping copy (its bug 105329, -Wrestrict).
            platform::SceneObject& o = world.CreateObject(std::string("W").append(std::to_string(i)), &canvas);
            auto& rt = o.AddComponent<platform::RectTransform>();
            const float x = 20.0f + (i % 10) * 124.0f, y = 20.0f + (i / 10) * 34.0f;
            rt.SetPoint({0, 1}, {x, -y}, {116, 28}, platform::Vec2{0, 1});
            if (i % 4 < 2) {
                auto& img = o.AddComponent<platform::Image>();
                img.color = platform::Color::Hex(0x3A6EA5, 0.9f);
                img.cornerRadius = 6;
            } else if (i % 4 == 2) {
                auto& t = o.AddComponent<platform::Text>();
                t.text = "Label " + std::to_string(i);
                t.fontSize = 20;
                t.outline = (i % 8) == 2;
            } else {
                auto& img = o.AddComponent<platform::Image>();
                img.color = platform::Color::Hex(0x58D68D);
                img.fillMethod = platform::Image::FillMethod::Horizontal;
                img.SetFillAmount(0.1f + 0.004f * i);
            }
        }
    }
    platform::Renderer renderer(*device);
    brevlo::bench::TimeFrames(state, *device, [&] { renderer.RenderUi(world); });
    state.counters["quads"] = renderer.stats().uiQuads;
    state.counters["batches"] = renderer.stats().uiBatches;
}
BENCHMARK(BM_UiPass200)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
