/*
 * Stores a clip's frames or a stream that makes them, and serves both through Read, which treats
 * the clip as an endless loop.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

int ValidChannels(int channels) { return channels == 2 ? 2 : 1; }

}  // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(ValidChannels(channels)), samples_(std::move(samples)) {
    // Division drops an incomplete last frame: 7 stereo values make 3 frames, and the resize below
    // trims the storage to 6.
    frames_ = samples_.size() / static_cast<size_t>(channels_);
    samples_.resize(frames_ * static_cast<size_t>(channels_));
}

AudioClip::AudioClip(std::string name, int channels, size_t frames, std::shared_ptr<const ClipStream> stream)
    : name_(std::move(name)), channels_(ValidChannels(channels)), frames_(frames), stream_(std::move(stream)) {}

void AudioClip::Read(size_t first, size_t count, float* out) const {
    const size_t ch = static_cast<size_t>(channels_);
    // The zero-length test also keeps the modulo below from dividing by zero.
    if (frames_ == 0 || (!stream_ && samples_.empty())) {
        std::fill(out, out + count * ch, 0.0f);
        return;
    }
    first %= frames_;
    if (stream_) {
        stream_->Read(first, count, out);
        return;
    }
    while (count > 0) {
        // Copies up to the clip's end, then restarts at frame 0: 5 frames from frame 8 of a
        // 10-frame clip are copied as 2 and then 3.
        const size_t run = std::min(count, frames_ - first);
        std::copy_n(samples_.data() + first * ch, run * ch, out);
        out += run * ch;
        count -= run;
        first = 0;
    }
}

std::vector<float> AudioClip::AllSamples() const {
    if (inMemory()) return samples_;
    std::vector<float> out(frames_ * static_cast<size_t>(channels_));
    Read(0, frames_, out.data());
    return out;
}

}  // namespace platform
