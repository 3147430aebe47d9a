#pragma once

// Marks the part of a benchmark that an instruction profile should count. Under
// `valgrind --tool=callgrind --collect-atstart=no` only what runs inside a
// ProfiledRegion is collected, so a profile of a step leaves out the scene's load and
// warm-up; outside valgrind it costs nothing. Instruction counts are the figure this
// shared machine's swings in speed cannot move.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BREVLO_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define BREVLO_CALLGRIND_TOGGLE() ((void)0)
#endif

namespace brevlo::bench {

class ProfiledRegion {
public:
    ProfiledRegion() { BREVLO_CALLGRIND_TOGGLE(); }
    ~ProfiledRegion() { BREVLO_CALLGRIND_TOGGLE(); }
    ProfiledRegion(const ProfiledRegion&) = delete;
    ProfiledRegion& operator=(const ProfiledRegion&) = delete;
};

}  // namespace brevlo::bench
