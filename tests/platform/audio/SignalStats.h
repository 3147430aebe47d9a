#pragma once

// Measurements the audio tests make on clips and mixed buffers: level, peak, how
// a loop joins, and where the energy sits in the spectrum.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::test {

inline std::vector<float> Channel(const AudioClip& clip, int channel) {
    const int ch = clip.channels();
    const std::vector<float> all = clip.AllSamples();
    std::vector<float> out(clip.frames());
    for (size_t i = 0; i < out.size(); ++i) out[i] = all[i * ch + static_cast<size_t>(std::min(channel, ch - 1))];
    return out;
}

inline float Rms(const std::vector<float>& x, size_t begin = 0, size_t end = SIZE_MAX) {
    end = std::min(end, x.size());
    if (end <= begin) return 0;
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(x[i]) * x[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

inline float Peak(const std::vector<float>& x) {
    float p = 0;
    for (float s : x) p = std::max(p, std::fabs(s));
    return p;
}

inline float Db(float linear) { return 20.0f * std::log10(std::max(linear, 1e-9f)); }

// The q-quantile (0..1) of |x[i+1] - x[i]|: how far the signal ordinarily moves in
// one sample.
inline float NeighbourStep(const std::vector<float>& x, float q) {
    std::vector<float> d;
    d.reserve(x.size());
    for (size_t i = 1; i < x.size(); ++i) d.push_back(std::fabs(x[i] - x[i - 1]));
    if (d.empty()) return 0;
    const size_t k = std::min(d.size() - 1, static_cast<size_t>(q * static_cast<float>(d.size())));
    std::nth_element(d.begin(), d.begin() + static_cast<long>(k), d.end());
    return d[k];
}

inline float SeamStep(const std::vector<float>& x) { return x.empty() ? 0 : std::fabs(x.front() - x.back()); }

// Energy of the second difference over 2 * half + 1 samples round `centre`, reading
// the signal as a loop. A jump (a click) is broadband and stands out here even in a
// signal whose own sample steps are large, because smooth content has a small second
// difference.
inline double ClickEnergy(const std::vector<float>& x, long long centre, long long half) {
    const long long n = static_cast<long long>(x.size());
    auto at = [&](long long i) { return x[static_cast<size_t>(((i % n) + n) % n)]; };
    double e = 0;
    for (long long i = centre - half; i <= centre + half; ++i) {
        const double d = at(i + 1) - 2.0 * at(i) + at(i - 1);
        e += d * d;
    }
    return e;
}

// The largest ClickEnergy over `count` windows spread evenly through the loop, none of
// them touching the seam: what the loop's own content reaches.
inline double LargestInnerClickEnergy(const std::vector<float>& x, long long half, int count) {
    const long long n = static_cast<long long>(x.size());
    double most = 0;
    for (int k = 0; k < count; ++k) {
        const long long centre = n * (2 * k + 1) / (2 * count);
        if (centre - half <= 1 || centre + half >= n - 2) continue;
        most = std::max(most, ClickEnergy(x, centre, half));
    }
    return most;
}

// The signal's last and first `frames` samples, in playing order across the seam: the
// neighbourhood a loop's join should blend into.
inline std::vector<float> AroundSeam(const std::vector<float>& x, size_t frames) {
    frames = std::min(frames, x.size() / 2);
    std::vector<float> out(x.end() - static_cast<long>(frames), x.end());
    out.insert(out.end(), x.begin(), x.begin() + static_cast<long>(frames));
    return out;
}

// Average power spectrum (Hann windows of up to 4096 samples, at most 96 of them spread
// evenly over the signal), summed into bands; returns each band's share of the total.
inline std::vector<double> BandShares(const std::vector<float>& x, const std::vector<float>& edgesHz) {
    size_t kN = 4096;
    while (kN > 64 && kN > x.size()) kN >>= 1;
    const size_t hop = std::max(kN / 2, (x.size() / 96 / (kN / 2)) * (kN / 2));
    std::vector<double> power(kN / 2, 0.0);
    std::vector<std::complex<double>> buf(kN);
    const double pi = 3.141592653589793;
    for (size_t start = 0; start + kN <= x.size(); start += hop) {
        for (size_t i = 0; i < kN; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / kN);
            buf[i] = x[start + i] * w;
        }
        // In-place radix-2 FFT.
        for (size_t i = 1, j = 0; i < kN; ++i) {
            size_t bit = kN >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(buf[i], buf[j]);
        }
        for (size_t len = 2; len <= kN; len <<= 1) {
            const std::complex<double> wl = std::polar(1.0, -2 * pi / static_cast<double>(len));
            for (size_t i = 0; i < kN; i += len) {
                std::complex<double> w(1);
                for (size_t k = 0; k < len / 2; ++k) {
                    const auto u = buf[i + k], v = buf[i + k + len / 2] * w;
                    buf[i + k] = u + v;
                    buf[i + k + len / 2] = u - v;
                    w *= wl;
                }
            }
        }
        for (size_t k = 0; k < kN / 2; ++k) power[k] += std::norm(buf[k]);
    }
    std::vector<double> bands(edgesHz.size() + 1, 0.0);
    double total = 0;
    for (size_t k = 1; k < kN / 2; ++k) {
        const double hz = static_cast<double>(k) * AudioClip::kSampleRate / kN;
        size_t b = 0;
        while (b < edgesHz.size() && hz >= edgesHz[b]) ++b;
        bands[b] += power[k];
        total += power[k];
    }
    if (total > 0)
        for (double& b : bands) b /= total;
    return bands;
}

}  // namespace platform::test
