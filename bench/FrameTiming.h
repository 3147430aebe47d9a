#pragma once

// Timing of whole frames drawn by the renderer, shared by the benchmark programs.
// Each frame ends with the device's Finish, so a time is the frame's real cost rather
// than the cost of queueing it.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/render/GraphicsDevice.h"

namespace brevlo::bench {

// Draws `frame` a few times unmeasured (uploads, shader compiles), then once per
// benchmark iteration, and reports the median, 99th percentile and worst frame as the
// counters median_ms, p99_ms and max_ms.
template <class Frame>
void TimeFrames(benchmark::State& state, platform::GraphicsDevice& device, Frame&& frame) {
    for (int i = 0; i < 5; ++i) {
        frame();
        device.Finish();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        device.Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

}  // namespace brevlo::bench
