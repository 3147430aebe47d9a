// Frame cost of the renderer on whatever GL the machine has (Mesa llvmpipe on CI):
// the whole gallery frame at 1280x720, and the UI pass alone for 200 widgets.
// Median and p99 are reported as counters (ms), see FrameTiming.h.
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "FrameTiming.h"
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

GraphicsDevice* Device() {
    static std::unique_ptr<GraphicsDevice> device = [] {
        platform::GraphicsDeviceOptions options;
        options.offscreen = true;
        options.width = 1280;
        options.height = 720;
        std::string error;
        auto d = GraphicsDevice::Create(options, &error);
        if (!d) std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
        return d;
    }();
    return device.get();
}

void Frame(platform::World& world) {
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
    brevlo::bench::TimeFrames(state, *device, [&] {
        Frame(world);
        renderer.Render(world);
    });
    state.counters["draws"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
    // UI drawn before the cameras, inside opaque panels, and the rects they keep the scene out of.
    state.counters["ui_early_quads"] = renderer.stats().uiEarlyQuads;
    state.counters["ui_cover_rects"] = renderer.stats().uiCoverRects;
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
            platform::SceneObject& o = world.CreateObject("W" + std::to_string(i), &canvas);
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
