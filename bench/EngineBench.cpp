// One engine frame over many components, and the parts of the engine that must not
// grow with the scene: handle and timer look-ups, and teardown.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

// Most components of a real scene (renderers, colliders, data holders) have no frame hook.
class Inert : public Component {
public:
    int value = 0;
    void Ping() { ++value; }
};

// range(0) components, one in ten with an Update: the frame's cost should follow the
// tenth that has work, not the total.
void BM_FrameWithUpdates(benchmark::State& state) {
    World world;
    world.MakeCurrent();
    const int count = static_cast<int>(state.range(0));
    {
        World::BuildScope scope(world);
        for (int i = 0; i < count; ++i) {
            SceneObject& o = world.CreateObject("thing");
            if (i % 10 == 0) {
                o.AddComponent<Spinner>();
            } else {
                o.AddComponent<Inert>();
            }
        }
    }
    // The fixed-update and GUI passes stand in for physics and drawing.
    const World::FrameSteps steps{
        .physics = [&world] { world.RunFixedUpdate(); },
        .draw = [&world] { world.RunOnGUI(); },
    };
    for (int i = 0; i < 3; ++i) world.RunFrame(1.0f / 60, steps);
    brevlo::bench::AllocationMeter allocations;
    for (auto _ : state) allocations.Measure([&] { world.RunFrame(1.0f / 60, steps); });
    allocations.Report(state);
    state.SetItemsProcessed(state.iterations() * count / 10);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HandleResolve(benchmark::State& state) {
    World world;
    world.MakeCurrent();
    SceneObject& o = world.CreateObject("spinner");
    for (int i = 0; i < 8; ++i) o.AddComponent<Inert>();
    Spinner& s = o.AddComponent<Spinner>();
    Ref<Spinner> ref(s);
    for (auto _ : state) benchmark::DoNotOptimize(ref.Get());
}
BENCHMARK(BM_HandleResolve);

// A timer falling due on one of range(0) components: firing asks whether its
// component still lives, which must not depend on how many components exist.
void BM_TimerLiveness(benchmark::State& state) {
    World world;
    world.MakeCurrent();
    const int count = static_cast<int>(state.range(0));
    std::vector<Inert*> all;
    for (int i = 0; i < count; ++i) all.push_back(&world.CreateObject("thing").AddComponent<Inert>());
    Inert& last = *all.back();  // the worst case for a search in attach order
    for (auto _ : state) {
        last.Invoke(&Inert::Ping, 0.0f);
        world.RunTimersAndSequences();
    }
    benchmark::DoNotOptimize(last.value);
}
BENCHMARK(BM_TimerLiveness)->Arg(1000)->Arg(10000);

// Tearing down range(0) root objects, each with a child and a component on each:
// a scene unload, and the same roots destroyed in one frame's deferred batch. Both
// should grow linearly with the number of roots.
void BuildRoots(World& world, int count) {
    World::BuildScope scope(world);
    for (int i = 0; i < count; ++i) {
        SceneObject& root = world.CreateObject("root");
        root.AddComponent<Spinner>();
        world.CreateObject("child", &root).AddComponent<Inert>();
    }
}

template <class Teardown>
void TimeTeardown(benchmark::State& state, Teardown&& teardown) {
    World world;
    world.MakeCurrent();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BuildRoots(world, count);
        state.ResumeTiming();
        teardown(world);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_SceneUnload(benchmark::State& state) {
    TimeTeardown(state, [](World& world) { world.UnloadSceneObjects(world.activeScene()); });
}
BENCHMARK(BM_SceneUnload)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_DeferredDestroyBatch(benchmark::State& state) {
    TimeTeardown(state, [](World& world) {
        for (SceneObject* root : world.Roots()) world.Destroy(*root);
        world.FlushFrameEnd();
    });
}
BENCHMARK(BM_DeferredDestroyBatch)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
