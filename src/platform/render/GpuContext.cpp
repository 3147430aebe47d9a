/*
 * Numbers GL contexts from 1 up; End clears only the current number, so none is reused.
 */
#include "platform/render/GpuContext.h"

namespace platform {
namespace {
uint64_t gCurrent = 0;
uint64_t gLast = 0;
}  // namespace

uint64_t GpuContext::Current() { return gCurrent; }

uint64_t GpuContext::Begin() {
    gCurrent = ++gLast;
    return gCurrent;
}

void GpuContext::End() { gCurrent = 0; }

}  // namespace platform
