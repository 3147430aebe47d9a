#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Float PCM at the engine's one sample rate, mono or stereo (interleaved L, R). A clip
// is immutable once made and shared between sources and mixer voices, so the audio
// thread may read it while the game thread holds it.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // `samples` holds frames * channels values; channels is 1 or 2 (anything else is
    // treated as mono with the trailing values ignored).
    AudioClip(std::string name, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    size_t frames() const { return frames_; }
    float lengthSeconds() const { return static_cast<float>(frames_) / kSampleRate; }
    const std::vector<float>& samples() const { return samples_; }
    const float* data() const { return samples_.data(); }

private:
    std::string name_;
    int channels_;
    size_t frames_;
    std::vector<float> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
