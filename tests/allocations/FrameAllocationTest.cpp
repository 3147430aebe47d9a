// A steady gameplay frame makes no heap allocation: levels 1 and 5 as the benchmarks play
// them, and level 1 played by touch. Allocations are counted by the benchmarks' global
// operator new, linked into this program alone. When this fails, BREVLO_ALLOC_TRACE=1
// prints the stack of every allocation in the counted frames.
#include <gtest/gtest.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "GamePlayLevel.h"
#include "TouchPlay.h"

namespace {

using brevlo::bench::AllocationCount;

struct Case {
    const char* name;
    int level;
    bool byTouch;
};

TEST(FrameAllocations, SteadyGameplayFramesAllocateNothing) {
    constexpr int kWarmUpFrames = 120, kCountedFrames = 240;
    for (const Case& c : {Case{"level 1", 1, false}, Case{"level 5", 5, false}, Case{"level 1 by touch", 1, true}}) {
        brevlo::bench::Level level(c.level);
        platform::EventSystem events;
        brevlo::bench::TouchPlay touches(*level.world, events);
        ASSERT_TRUE(!c.byTouch || touches.ready()) << c.name << ": the driving controls are not on screen";
        auto frame = [&] {
            if (c.byTouch) touches.Touch();
            brevlo::bench::Frame(*level.world, *level.physics, c.byTouch ? &events : nullptr);
        };
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
        const uint64_t before = AllocationCount();
        brevlo::bench::TraceAllocations(true);
        for (int i = 0; i < kCountedFrames; ++i) frame();
        brevlo::bench::TraceAllocations(false);
        EXPECT_EQ(AllocationCount() - before, 0u) << c.name << ", over " << kCountedFrames << " frames";
    }
}

}  // namespace
