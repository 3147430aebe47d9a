// Start-up synthesis cost of every clip (the budget is ~150 ms for all of them in a
// release build), and the audio thread's cost of mixing one device buffer.
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using platform::ClipPtr;
using platform::Mixer;
using platform::SoundSynth;

// Registered from main once per clip name, because the list of names comes from a call at run time
// and the BENCHMARK macro can't loop over it.
void Synthesize(benchmark::State& state, const std::string& name) {
    for (auto _ : state) {
        ClipPtr clip = SoundSynth::Synthesize(name);
        benchmark::DoNotOptimize(clip);
    }
}

// One iteration makes the whole set, so the reported time is the total to hold against the budget,
// not a mean per clip.
void SynthesizeEverything(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : SoundSynth::Names()) {
            ClipPtr clip = SoundSynth::Synthesize(name);
            benchmark::DoNotOptimize(clip);
        }
}
BENCHMARK(SynthesizeEverything)->Unit(benchmark::kMillisecond);

void SynthesizeEverythingButMusic(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : SoundSynth::Names()) {
            // The gap between this benchmark and SynthesizeEverything is what the music alone
            // costs.
            if (name == SoundSynth::kMusic) continue;
            ClipPtr clip = SoundSynth::Synthesize(name);
            benchmark::DoNotOptimize(clip);
        }
}
BENCHMARK(SynthesizeEverythingButMusic)->Unit(benchmark::kMillisecond);

// One 1024-frame device buffer with N voices: engines pitched, a loop of rain, music.
void MixBuffer(benchmark::State& state) {
    Mixer mixer;
    // The clips are fetched before the timed loop, so their synthesis stays out of the mixing
    // time.
    const std::vector<ClipPtr> clips = {SoundSynth::Get(SoundSynth::kEngineHum), SoundSynth::Get(SoundSynth::kRain),
                                        SoundSynth::Get(SoundSynth::kTruckEngine),
                                        SoundSynth::Get(SoundSynth::kLifterMotor)};
    // Voices beyond the fourth reuse the clips in turn, each with its own second parameter: voice
    // 5 takes clip 1 at 0.95, and voice 31 takes clip 3 at 2.25.
    for (int v = 0; v < state.range(0); ++v)
        mixer.Play(clips[static_cast<size_t>(v) % clips.size()], {0.3f, 0.7f + 0.05f * static_cast<float>(v), 0.0f, true});
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // An item is one frame, so items per second reads directly against a device's sample rate.
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(MixBuffer)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Registration has to come before the run below, which picks from the benchmarks registered by
    // then.
    for (const std::string& name : SoundSynth::Names())
        benchmark::RegisterBenchmark(("Synthesize/" + name).c_str(), Synthesize, name)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
