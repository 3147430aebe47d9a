#pragma once

// Heap allocations made through operator new, counted by a replacement of the global
// operator new that every benchmark program links (AllocationCounter.cpp). Memory the
// GL driver or other C code takes with malloc is not counted: the figure is what our
// own code allocates, which is what a steady frame must keep at zero. Bullet's blocks
// go through its own allocator, which the physics world counts; the meter reports them
// apart.
#include <cstdint>

#include "platform/physics/PhysicsWorld.h"

namespace brevlo::bench {

// Allocations so far, on every thread.
uint64_t AllocationCount();

// While on, with BREVLO_ALLOC_TRACE set in the environment, each allocation prints its
// call stack to stderr (raw frames; addr2line -e PROGRAM turns the +0x offsets into
// lines): how to find what a frame allocates.
void TraceAllocations(bool on);

// Counts the allocations made inside each call of `body`, and after the run reports
// their mean per call as the counters "allocs" and "bullet_allocs" (the goal for a
// steady frame is 0 for both).
class AllocationMeter {
public:
    template <class Body>
    void Measure(Body&& body) {
        const uint64_t before = AllocationCount();
        const uint64_t bulletBefore = platform::PhysicsWorld::BulletAllocationCount();
        TraceAllocations(true);
        body();
        TraceAllocations(false);
        allocations_ += AllocationCount() - before;
        bulletAllocations_ += platform::PhysicsWorld::BulletAllocationCount() - bulletBefore;
        ++calls_;
    }
    // `state` is a benchmark::State (a template, so that the frame-allocation test can
    // use the counter without linking Google Benchmark).
    template <class State>
    void Report(State& state) const {
        if (calls_ == 0) return;
        state.counters["allocs"] = static_cast<double>(allocations_) / static_cast<double>(calls_);
        state.counters["bullet_allocs"] = static_cast<double>(bulletAllocations_) / static_cast<double>(calls_);
    }

private:
    uint64_t allocations_ = 0;
    uint64_t bulletAllocations_ = 0;
    uint64_t calls_ = 0;
};

}  // namespace brevlo::bench
