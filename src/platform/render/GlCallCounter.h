#pragma once

#include <cstdint>

namespace platform {

// What the renderer asked of GL, by kind of call. Counts do not move with the machine's
// speed, so they compare builds where frame times cannot.
struct GlCallCounts {
    int64_t draws = 0;         // glDraw* calls
    int64_t instances = 0;     // objects those draws put on screen (1 for a plain draw)
    int64_t uniforms = 0;      // glUniform* calls
    int64_t stateChanges = 0;  // everything that sets pipeline state, the three below included
    int64_t programs = 0;      // glUseProgram
    int64_t textures = 0;      // glBindTexture
    int64_t vertexArrays = 0;  // glBindVertexArray
    int64_t uploads = 0;       // buffer and texture data handed over
    int64_t total = 0;         // every counted call, clears and flushes too
};

// Counts the GL calls made on this thread while installed, by putting a counting
// function in front of each of the calls the renderer makes (they all go through the
// loader's function pointers). For benchmarks and tests: install with a context
// current, before or after the calls were first made.
class GlCallCounter {
public:
    GlCallCounter();
    ~GlCallCounter();
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    // Since construction or the last Reset.
    GlCallCounts Counts() const;
    void Reset();
};

}  // namespace platform
