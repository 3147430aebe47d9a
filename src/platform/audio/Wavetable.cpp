#include "platform/audio/Wavetable.h"

#include <vector>

namespace platform {

Wavetable::Wavetable(const float* amplitudes, int count, const float* phases) {
    constexpr double twoPi = 6.283185307179586;
    for (int k = 0; k < count; ++k) {
        const float a = amplitudes[k];
        if (a == 0) continue;
        const double ph = phases ? phases[k] : 0.0;
        const double h = static_cast<double>(k + 1);
        for (int i = 0; i < kSize; ++i)
            table_[i] += a * static_cast<float>(std::sin(twoPi * h * i / kSize + ph));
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
