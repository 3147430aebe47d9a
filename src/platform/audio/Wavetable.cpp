#include "platform/audio/Wavetable.h"

#include <cmath>
#include <vector>

namespace platform {
namespace {

// One exact cycle of sine in double: harmonic h at entry i is entry (h * i) mod kSize,
// so building a table of many harmonics costs no sin() calls.
const std::vector<double>& BaseSine() {
    static const std::vector<double> base = [] {
        std::vector<double> b(Wavetable::kSize);
        for (int i = 0; i < Wavetable::kSize; ++i) b[static_cast<size_t>(i)] = std::sin(6.283185307179586 * i / Wavetable::kSize);
        return b;
    }();
    return base;
}

}  // namespace

Wavetable::Wavetable(const float* amplitudes, int count, const float* phases) {
    const std::vector<double>& base = BaseSine();
    constexpr unsigned mask = kSize - 1;  // kSize is a power of two
    static_assert((kSize & (kSize - 1)) == 0);
    for (int k = 0; k < count; ++k) {
        const double a = amplitudes[k];
        if (a == 0) continue;
        const double ph = phases ? phases[k] : 0.0;
        const double c = a * std::cos(ph), s = a * std::sin(ph);
        const unsigned h = static_cast<unsigned>(k + 1);
        // sin(x + ph) = sin x cos ph + cos x sin ph; cos x is a quarter cycle on.
        for (unsigned i = 0; i < static_cast<unsigned>(kSize); ++i) {
            const unsigned at = (h * i) & mask;
            table_[i] += static_cast<float>(base[at] * c + base[(at + kSize / 4) & mask] * s);
        }
    }
    table_[kSize] = table_[0];
}

Wavetable::Wavetable(std::initializer_list<float> amplitudes)
    : Wavetable(std::vector<float>(amplitudes).data(), static_cast<int>(amplitudes.size())) {}

const Wavetable& Wavetable::Sine() {
    static const Wavetable sine({1.0f});
    return sine;
}

}  // namespace platform
