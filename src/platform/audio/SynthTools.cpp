/*
 * Works on whole float buffers: it sizes, fills, filters, resamples, mixes, levels and fades them,
 * then packs the result into a clip. Most functions change the caller's buffer in place, and
 * filters come in by value, so each call runs its own copy of the filter state. The looped
 * variants treat a buffer as a ring whose end runs into its start, while the plain ones treat it
 * as having two ends.
 */
#include "platform/audio/SynthTools.h"

#include "platform/audio/SynthRandom.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace platform::synth {

// Rounds to the nearest frame, so a product landing just under a whole number does not lose one.
// Seconds must not be negative, as size_t cannot hold the result.
size_t Frames(double seconds) { return static_cast<size_t>(std::llround(seconds * AudioClip::kSampleRate)); }

// Note 69 is 440 Hz and every 12 notes double it: 81 gives 880, 57 gives 220. Fractions of a note
// work too.
float MidiHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

void FilterLooped(std::vector<float>& x, Biquad filter, size_t warmup) {
    const size_t n = x.size();
    if (n == 0) return;
    warmup = std::min(warmup, n);
    // The output is thrown away; only the filter's state matters. The samples read here must still
    // be unfiltered, so this pass comes first.
    for (size_t i = n - warmup; i < n; ++i) filter.Process(x[i]);
    for (float& s : x) s = filter.Process(s);
}

void Filter(std::vector<float>& x, Biquad filter) {
    for (float& s : x) s = filter.Process(s);
}

void FilterLooped(std::vector<float>& a, std::vector<float>& b, Biquad filter, size_t warmup) {
    const size_t n = std::min(a.size(), b.size());
    if (n == 0) return;
    warmup = std::min(warmup, n);
    // Each channel needs its own history; one shared filter would bleed left into right.
    Biquad fa = filter, fb = filter;
    for (size_t i = n - warmup; i < n; ++i) {
        fa.Process(a[i]);
        fb.Process(b[i]);
    }
    for (size_t i = 0; i < n; ++i) {
        a[i] = fa.Process(a[i]);
        b[i] = fb.Process(b[i]);
    }
}

void Filter(std::vector<float>& a, std::vector<float>& b, Biquad filter) {
    const size_t n = std::min(a.size(), b.size());
    Biquad fa = filter, fb = filter;
    for (size_t i = 0; i < n; ++i) {
        a[i] = fa.Process(a[i]);
        b[i] = fb.Process(b[i]);
    }
}

std::vector<float> Upsample(const std::vector<float>& low, size_t factor, size_t frames, bool looped) {
    std::vector<float> out(frames, 0.0f);
    if (low.empty() || factor == 0) return out;
    const float inv = 1.0f / static_cast<float>(factor);
    for (size_t j = 0; j < low.size(); ++j) {
        const float a = low[j];
        // For low = {0, 1} and factor 4, the last four outputs are 1, 0.75, 0.5, 0.25 when looped,
        // and a flat 1 otherwise.
        const float b = j + 1 < low.size() ? low[j + 1] : (looped ? low[0] : a);
        const size_t base = j * factor;
        for (size_t k = 0; k < factor && base + k < frames; ++k) out[base + k] = a + (b - a) * (static_cast<float>(k) * inv);
    }
    return out;
}

void AddLooped(std::vector<float>& dst, long long offset, const float* src, size_t count, float gain) {
    const long long size = static_cast<long long>(dst.size());
    if (size == 0) return;
    // The remainder keeps the sign of offset: -3 in a buffer of 10 stays -3, and the next line
    // makes it 7.
    long long at = offset % size;
    if (at < 0) at += size;
    size_t done = 0;
    while (done < count) {
        // Adding in runs up to the end of dst spares a modulo per sample: size 10, offset 8 and
        // count 5 give runs of 2 and 3.
        const size_t run = std::min(count - done, static_cast<size_t>(size - at));
        float* d = dst.data() + at;
        const float* s = src + done;
        for (size_t i = 0; i < run; ++i) d[i] += s[i] * gain;
        done += run;
        at = 0;
    }
}

void AddAt(std::vector<float>& dst, long long offset, const float* src, size_t count, float gain) {
    const long long size = static_cast<long long>(dst.size());
    // A negative offset skips the head of src: at -2 the first sample added is src[2].
    const long long begin = std::max(offset, 0ll);
    const long long end = std::min(offset + static_cast<long long>(count), size);
    for (long long i = begin; i < end; ++i) dst[static_cast<size_t>(i)] += src[i - offset] * gain;
}

float Peak(const std::vector<float>& x) {
    float p = 0;
    for (float s : x) p = std::max(p, std::fabs(s));
    return p;
}

float Rms(const std::vector<float>& x) {
    if (x.empty()) return 0;
    // Summed in double, since a float total would swallow small squares in a long buffer.
    double sum = 0;
    for (float s : x) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
}

void Scale(std::vector<float>& x, float gain) {
    for (float& s : x) s *= gain;
}

void NormalizePeak(std::vector<float>& x, float peak) {
    const float p = Peak(x);
    if (p > 0) Scale(x, peak / p);
}

void NormalizeRms(std::vector<float>& x, float rms) {
    const float r = Rms(x);
    if (r > 0) Scale(x, rms / r);
}

void FadeIn(std::vector<float>& x, size_t frames) {
    frames = std::min(frames, x.size());
    for (size_t i = 0; i < frames; ++i)
        x[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(frames));
}

void FadeOut(std::vector<float>& x, size_t frames) {
    frames = std::min(frames, x.size());
    const size_t start = x.size() - frames;
    // Counting from i + 1 makes the last gain 0: four frames get about 0.85, 0.5, 0.15, 0.
    for (size_t i = 0; i < frames; ++i)
        x[start + i] *= 0.5f + 0.5f * std::cos(kPi * static_cast<float>(i + 1) / static_cast<float>(frames));
}

// tau must be above 0.
float DecayFactor(float tau) { return std::exp(-1.0f / (tau * kRate)); }

std::vector<float> WhiteNoise(size_t count, uint64_t seed) {
    SynthRandom rng(seed);
    std::vector<float> out(count);
    for (float& s : out) s = rng.Bipolar();
    return out;
}

ClipPtr MakeMono(std::string name, std::vector<float> mono) {
    return std::make_shared<const AudioClip>(std::move(name), 1, std::move(mono));
}

ClipPtr MakeStereo(std::string name, const std::vector<float>& left, const std::vector<float>& right, float gain) {
    const size_t n = std::min(left.size(), right.size());
    std::vector<float> interleaved(n * 2);
    for (size_t i = 0; i < n; ++i) {
        interleaved[i * 2] = left[i] * gain;
        interleaved[i * 2 + 1] = right[i] * gain;
    }
    return std::make_shared<const AudioClip>(std::move(name), 2, std::move(interleaved));
}

}  // namespace platform::synth
