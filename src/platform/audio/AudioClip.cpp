#include "platform/audio/AudioClip.h"

#include <utility>

namespace platform {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
    frames_ = samples_.size() / static_cast<size_t>(channels_);
    samples_.resize(frames_ * static_cast<size_t>(channels_));
}

}  // namespace platform
