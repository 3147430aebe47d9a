// One engine frame over many components, and the parts of it that scale with them.
#include <benchmark/benchmark.h>

#include "platform/scene/World.h"

using namespace platform;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

void BM_FrameWithUpdates(benchmark::State& state) {
    World world;
    world.MakeCurrent();
    const int count = static_cast<int>(state.range(0));
    {
        World::BuildScope scope(world);
        for (int i = 0; i < count; ++i) world.CreateObject("spinner").AddComponent<Spinner>();
    }
    // The fixed-update and GUI passes stand in for physics and drawing.
    const World::FrameSteps steps{
        .physics = [&world] { world.RunFixedUpdate(); },
        .draw = [&world] { world.RunOnGUI(); },
    };
    for (auto _ : state) world.RunFrame(1.0f / 60, steps);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HandleResolve(benchmark::State& state) {
    World world;
    world.MakeCurrent();
    Spinner& s = world.CreateObject("spinner").AddComponent<Spinner>();
    Ref<Spinner> ref(s);
    for (auto _ : state) benchmark::DoNotOptimize(ref.Get());
}
BENCHMARK(BM_HandleResolve);

}  // namespace

BENCHMARK_MAIN();
