#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Biquad.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Small building blocks the sound and music synthesizers share. Buffers are planar
// (one std::vector<float> a channel) until a clip is made.
namespace platform::synth {

inline constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;

size_t Frames(double seconds);
float MidiHz(float midi);

// Filters a loop in place so that it stays a loop: the filter first runs over the
// last `warmup` samples, so its state at sample 0 is what it would be coming round
// from the end. Exact once the filter's memory is shorter than the warm-up.
void FilterLooped(std::vector<float>& x, Biquad filter, size_t warmup = 8192);
void Filter(std::vector<float>& x, Biquad filter);
// The same filter over two channels at once: the two recursions are independent, so
// the processor overlaps them (one filter alone waits on its own previous output).
void FilterLooped(std::vector<float>& a, std::vector<float>& b, Biquad filter, size_t warmup = 8192);
void Filter(std::vector<float>& a, std::vector<float>& b, Biquad filter);

// Linear interpolation up by `factor` to `frames` samples. Low-band noise (a rumble, a
// breath) is made at a fraction of the rate, where its filters cost a fraction as
// much, and brought up here; a looped buffer interpolates its last sample towards its
// first.
std::vector<float> Upsample(const std::vector<float>& low, size_t factor, size_t frames, bool looped);

// dst[(offset + i) mod size] += src[i] * gain: a note or a drop that runs over the end
// of a loop comes round to its start, which is what keeps loops seamless.
void AddLooped(std::vector<float>& dst, long long offset, const float* src, size_t count, float gain);
// Plain add, dropping whatever falls outside dst.
void AddAt(std::vector<float>& dst, long long offset, const float* src, size_t count, float gain);

float Peak(const std::vector<float>& x);
float Rms(const std::vector<float>& x);
void Scale(std::vector<float>& x, float gain);
// Scales so that the loudest sample is `peak` (nothing happens to silence).
void NormalizePeak(std::vector<float>& x, float peak);
void NormalizeRms(std::vector<float>& x, float rms);
// Raised-cosine fades over the first / last `frames` samples.
void FadeIn(std::vector<float>& x, size_t frames);
void FadeOut(std::vector<float>& x, size_t frames);
std::vector<float> WhiteNoise(size_t count, uint64_t seed);

ClipPtr MakeMono(std::string name, std::vector<float> mono);
ClipPtr MakeStereo(std::string name, const std::vector<float>& left, const std::vector<float>& right, float gain = 1.0f);

// The per-sample factor of an exponential decay with time constant `tau` seconds:
// multiplying by it each sample is the same curve as exp(-t / tau), without the exp.
float DecayFactor(float tau);

}  // namespace platform::synth
