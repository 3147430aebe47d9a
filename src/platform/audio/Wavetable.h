#pragma once

#include <array>
#include <initializer_list>

namespace platform {

// One cycle of a periodic waveform, built from harmonic amplitudes, read with linear
// interpolation. The synthesizer's oscillators are lookups into these, which is what
// keeps start-up synthesis fast; the harmonics a table holds are all it can ever
// produce, so a table with few harmonics stays band-limited at any pitch the game uses.
class Wavetable {
public:
    static constexpr int kSize = 2048;

    // amplitudes[k] is the amplitude of harmonic k + 1; phases (radians, optional, as
    // many as wanted) offset each harmonic.
    Wavetable(const float* amplitudes, int count, const float* phases = nullptr);
    Wavetable(std::initializer_list<float> amplitudes);

    static const Wavetable& Sine();

    // phase in cycles; any real value.
    float At(double phase) const {
        // A truncating cast, not std::floor: without SSE4.1 floor is a library call,
        // and this runs for every sample of every tone.
        double p = phase - static_cast<double>(static_cast<long long>(phase));
        if (p < 0) p += 1.0;
        return AtUnit(static_cast<float>(p));
    }
    // phase in [0, 1).
    float AtUnit(float phase) const {
        const float x = phase * kSize;
        int i = static_cast<int>(x);
        if (i >= kSize) i = kSize - 1;
        const float f = x - static_cast<float>(i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    std::array<float, kSize + 1> table_{};  // the extra entry repeats the first
};

}  // namespace platform
