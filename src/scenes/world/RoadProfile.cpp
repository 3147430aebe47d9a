/*
 * Turns raw land heights along a road into heights a vehicle can drive. The steps build on each
 * other: smoothing first, then a correction that brings the line to the pins, then level stretches
 * around them, then a grade limit that moves only unpinned samples. `along` needs one rising
 * distance per height, and pin indices must lie within the samples or be negative.
 */
#include "scenes/world/RoadProfile.h"

#include <algorithm>
#include <cmath>

namespace brevlo::world {

std::vector<float> RoadProfile(std::vector<float> h, const std::vector<float>& along,
                               std::vector<std::pair<int, float>> pins, bool closed) {
    const size_t n = h.size();
    if (n < 2) return h;
    // Broad moving average: roads follow the land's trend, not its bumps.
    auto smooth = [&](int radius) {
        // Averages go to a separate array, so each window reads heights that are not yet smoothed.
        // On an open road the window is cut at the ends: with radius 18, sample 0 averages 19
        // samples instead of 37.
        std::vector<float> s(n);
        for (size_t i = 0; i < n; ++i) {
            float sum = 0;
            int count = 0;
            for (int k = -radius; k <= radius; ++k) {
                long j = static_cast<long>(i) + k;
                if (closed) {
                    j = ((j % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n);
                } else if (j < 0 || j >= static_cast<long>(n)) {
                    continue;
                }
                sum += h[static_cast<size_t>(j)];
                ++count;
            }
            s[i] = sum / count;
        }
        h = s;
    };
    smooth(18);
    // Pins (sample index, height; -1 is the last sample): the correction between pins is
    // spread linearly, so yards and junctions meet exactly.
    for (auto& pin : pins)
        if (pin.first < 0) pin.first = static_cast<int>(n) - 1;
    // Negative indices are resolved before this, or the last sample's pin would sort to the front.
    std::sort(pins.begin(), pins.end());
    if (!pins.empty()) {
        // Corrections are all worked out before any is applied, because they read h at the pins.
        // Outside the pins the nearest one's correction is held; between corrections of +2 and -1,
        // the halfway point gets +0.5.
        std::vector<float> delta(n, 0.0f);
        for (size_t i = 0; i < n; ++i) {
            const int ii = static_cast<int>(i);
            size_t k = 0;
            while (k < pins.size() && pins[k].first < ii) ++k;
            if (k == 0) {
                delta[i] = pins[0].second - h[pins[0].first];
            } else if (k == pins.size()) {
                delta[i] = pins.back().second - h[pins.back().first];
            } else {
                const auto& p0 = pins[k - 1];
                const auto& p1 = pins[k];
                const float d0 = p0.second - h[p0.first], d1 = p1.second - h[p1.first];
                const float t = (along[i] - along[p0.first]) / std::max(along[p1.first] - along[p0.first], 1e-3f);
                delta[i] = d0 + (d1 - d0) * t;
            }
        }
        for (size_t i = 0; i < n; ++i) h[i] += delta[i];
    }
    std::vector<bool> pinned(n, false);
    for (const auto& pin : pins) pinned[pin.first] = true;
    // Flat run-outs at pinned ends (yards, junctions), then the grade limit.
    for (const auto& pin : pins) {
        for (size_t i = 0; i < n; ++i)
            if (std::fabs(along[i] - along[pin.first]) < 12.0f) {
                h[i] = pin.second;
                pinned[i] = true;
            }
    }
    // Samples 3 m apart may differ by 0.195 m. The backward pass can pull the sample just after a
    // pin away from it again, as the pin itself stays put, so the two passes repeat.
    for (int iteration = 0; iteration < 6; ++iteration) {
        for (size_t i = 1; i < n; ++i) {
            if (pinned[i]) continue;
            const float g = kMaxRoadGrade * (along[i] - along[i - 1]);
            h[i] = std::clamp(h[i], h[i - 1] - g, h[i - 1] + g);
        }
        for (size_t i = n - 1; i-- > 0;) {
            if (pinned[i]) continue;
            const float g = kMaxRoadGrade * (along[i + 1] - along[i]);
            h[i] = std::clamp(h[i], h[i + 1] - g, h[i + 1] + g);
        }
    }
    return h;
}

}  // namespace brevlo::world
