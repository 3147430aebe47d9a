#pragma once

// Small synthetic clips whose every sample the mixer tests can predict.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace platform::test {

inline ClipPtr ConstantClip(float value, size_t frames, int channels = 1) {
    return std::make_shared<const AudioClip>("constant", channels, std::vector<float>(frames * static_cast<size_t>(channels), value));
}

// x[i] = i * step: linear interpolation of it is exact, so any output can be predicted.
inline ClipPtr RampClip(size_t frames, float step) {
    std::vector<float> x(frames);
    for (size_t i = 0; i < frames; ++i) x[i] = static_cast<float>(i) * step;
    return std::make_shared<const AudioClip>("ramp", 1, std::move(x));
}

inline std::vector<float> Render(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    mixer.Render(out.data(), frames);
    return out;
}

}  // namespace platform::test
