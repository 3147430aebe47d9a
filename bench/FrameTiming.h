#pragma once

// Timing of whole frames drawn by the renderer, shared by the benchmark programs.
// Each frame ends with the device's Finish, so a time is the frame's real cost rather
// than the cost of queueing it.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BREVLO_CALLGRIND 1
#endif

#include "AllocationCounter.h"
#include "platform/render/GlCallCounter.h"
#include "platform/render/GraphicsDevice.h"

namespace brevlo::bench {

// An offscreen device for a benchmark that draws, or null with the benchmark skipped.
inline std::unique_ptr<platform::GraphicsDevice> OffscreenDevice(benchmark::State& state) {
    platform::GraphicsDeviceOptions options;
    options.offscreen = true;
    options.vsync = false;
    auto device = platform::GraphicsDevice::Create(options);
    if (!device) state.SkipWithError("no offscreen GL");
    return device;
}

inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Frames drawn unmeasured first. Besides uploads and shader compiles, a software
// rasterizer's worker threads take some fifteen frames after a scene is built to
// settle (the first frames are 2-3 ms slower, with no page faults and whether or not
// the CPUs were busy beforehand), and timing them would put start-up into the 99th
// percentile of a 300-frame run.
constexpr int kWarmUpFrames = 30;

// Draws `frame` kWarmUpFrames times unmeasured, then once per benchmark iteration,
// and reports the median, 99th percentile and worst frame as the counters median_ms,
// p99_ms and max_ms. Two more tell where a frame's time goes:
// submit_ms, the median time until `frame` returns (the game thread's share; the rest
// is waiting for the rasterizer), and cpu_ms, the CPU time of all the process's threads
// per frame (a software rasterizer's worker threads included). And allocs, the heap
// allocations our code makes per frame (see AllocationCounter.h).
//
// Under callgrind the timed frames are a profile of their own: the counts start from
// zero after the warm-up (shader compiles and first uploads stay out) and are written
// out when the last timed frame is done. Instructions per frame are then that
// profile's total over the frame count. Run with --instr-atstart=no, the scene's load
// and the warm-up go at full speed, uninstrumented.
template <class Frame>
void TimeFrames(benchmark::State& state, platform::GraphicsDevice& device, Frame&& frame) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame();
        device.Finish();
    }
    using Clock = std::chrono::steady_clock;
    auto msSince = [](Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::vector<double> ms, submit;
    AllocationMeter allocations;
    const double cpuStart = ProcessCpuMs();
#ifdef BREVLO_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
#endif
    for (auto _ : state) {
        const auto start = Clock::now();
        allocations.Measure(frame);
        submit.push_back(msSince(start));
        device.Finish();
        ms.push_back(msSince(start));
    }
#ifdef BREVLO_CALLGRIND
    CALLGRIND_DUMP_STATS_AT("timed frames");
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
    if (ms.empty()) return;
    allocations.Report(state);
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    std::nth_element(submit.begin(), submit.begin() + submit.size() / 2, submit.end());
    state.counters["submit_ms"] = submit[submit.size() / 2];
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

// Draws `frame` `frames` more times with every GL call counted, apart from the timed
// frames so that counting costs them nothing, and reports the means per frame: gl_draws,
// gl_instances (objects those draws put on screen), gl_uniforms, gl_state (pipeline state
// set, the next three included), gl_programs, gl_textures, gl_vaos, and gl_calls (all).
// Unlike times, these do not move with the machine's load.
template <class Frame>
void CountGlCalls(benchmark::State& state, platform::GraphicsDevice& device, Frame&& frame, int frames = 20) {
    platform::GlCallCounter counter;
    for (int i = 0; i < frames; ++i) {
        frame();
        device.Finish();
    }
    const platform::GlCallCounts c = counter.Counts();
    const auto perFrame = [frames](int64_t n) { return static_cast<double>(n) / frames; };
    state.counters["gl_draws"] = perFrame(c.draws);
    state.counters["gl_instances"] = perFrame(c.instances);
    state.counters["gl_uniforms"] = perFrame(c.uniforms);
    state.counters["gl_state"] = perFrame(c.stateChanges);
    state.counters["gl_programs"] = perFrame(c.programs);
    state.counters["gl_textures"] = perFrame(c.textures);
    state.counters["gl_vaos"] = perFrame(c.vertexArrays);
    state.counters["gl_calls"] = perFrame(c.total);
}

}  // namespace brevlo::bench
