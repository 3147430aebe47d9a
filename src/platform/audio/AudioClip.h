#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Frames a clip makes when asked instead of holding them: a long loop (the music) is
// synthesized a block at a time while it plays rather than kept whole in memory.
//
// Read runs on the audio thread: it must not lock, allocate or wait on the game, and
// must give the same frames for the same range every time (two voices of one clip, a
// voice that comes round the loop).
class ClipStream {
public:
    virtual ~ClipStream() = default;
    // Writes `count` interleaved frames starting at frame `first` (< the clip's
    // length); a range that runs past the end continues from the clip's start.
    virtual void Read(size_t first, size_t count, float* out) const = 0;
};

// Float PCM at the engine's one sample rate, mono or stereo (interleaved L, R). A clip
// is immutable once made and shared between sources and mixer voices, so the audio
// thread may read it while the game thread holds it.
//
// Three kinds: samples held in memory; frames made on request by a ClipStream; and a
// silent clip that has only its length, which is all a game without sound output
// (headless) needs to know of a sound.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // `samples` holds frames * channels values; channels is 1 or 2 (anything else is
    // treated as mono with the trailing values ignored).
    AudioClip(std::string name, int channels, std::vector<float> samples);
    // Frames from `stream`; a null stream makes a silent clip of that length.
    AudioClip(std::string name, int channels, size_t frames, std::shared_ptr<const ClipStream> stream);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    size_t frames() const { return frames_; }
    float lengthSeconds() const { return static_cast<float>(frames_) / kSampleRate; }
    // True when the samples are held in memory (samples() and data() hold them all).
    bool inMemory() const { return !stream_ && !samples_.empty(); }
    // Empty unless inMemory().
    const std::vector<float>& samples() const { return samples_; }
    const float* data() const { return samples_.data(); }

    // Any kind of clip: `count` interleaved frames from `first`, continuing from the
    // start past the end (zeros for a silent clip).
    void Read(size_t first, size_t count, float* out) const;
    // Every frame, interleaved (a tool's or a test's copy; the game never needs it).
    std::vector<float> AllSamples() const;

private:
    std::string name_;
    int channels_;
    size_t frames_;
    std::vector<float> samples_;
    std::shared_ptr<const ClipStream> stream_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
