#pragma once

#include <cstdint>

namespace platform {

// The synthesizer's noise source: xorshift64* seeded per sound, so every clip comes
// out bit-identical on every run and every platform (no std distributions, whose
// output the standard leaves to the library).
class SynthRandom {
public:
    explicit SynthRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (state_ == 0) state_ = 1;
    }

    uint32_t NextU32() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // [0, 1)
    float Uniform() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }
    // [-1, 1)
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return static_cast<int>(NextU32() % static_cast<uint32_t>(n)); }

private:
    uint64_t state_;
};

}  // namespace platform
