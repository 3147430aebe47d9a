/*
 * Builds keyframe tracks and samples them at a given time. The Add methods sort their keys by time
 * and return the clip, so calls can be chained. Sampling relies on that order: it finds the
 * segment around the time and blends its two keys, holding the first or last key outside their
 * range.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>

namespace platform {
namespace {

// Index i of the key segment [i, i + 1] holding t, and the blend within it.
std::pair<size_t, float> Locate(const std::vector<float>& times, float t) {
    if (times.size() < 2 || t <= times.front()) return {0, 0.0f};
    // Names the last segment at full blend rather than the last key, so that i + 1 stays a valid
    // index.
    if (t >= times.back()) return {times.size() - 2, 1.0f};
    // The first key later than t ends the segment. For times {0, 1, 3} and t = 2, hi is 2, lo is 1
    // and the blend is (2 - 1) / 2 = 0.5.
    const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const size_t lo = hi - 1;
    const float span = times[hi] - times[lo];
    return {lo, span > 0 ? (t - times[lo]) / span : 0.0f};
}

AnimationTrack MakeTrack(std::string path, AnimatedProperty property, std::vector<std::pair<float, Vec3>>& keys) {
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    AnimationTrack track;
    track.path = std::move(path);
    track.property = property;
    for (const auto& [time, value] : keys) {
        track.times.push_back(time);
        if (property == AnimatedProperty::Rotation) {
            track.rotations.push_back(EulerDegrees(value));
        } else {
            track.vectors.push_back(value);
        }
    }
    return track;
}

}  // namespace

AnimationClip& AnimationClip::AddPosition(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    tracks.push_back(MakeTrack(std::move(path), AnimatedProperty::Position, keys));
    return *this;
}

AnimationClip& AnimationClip::AddRotation(std::string path, std::vector<std::pair<float, Vec3>> eulerKeys) {
    tracks.push_back(MakeTrack(std::move(path), AnimatedProperty::Rotation, eulerKeys));
    return *this;
}

AnimationClip& AnimationClip::AddScale(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    tracks.push_back(MakeTrack(std::move(path), AnimatedProperty::Scale, keys));
    return *this;
}

float AnimationClip::Duration() const {
    // A set length wins even when keys run past it: length 1 with a last key at 3 gives 1.
    if (length > 0) return length;
    float last = 0;
    for (const AnimationTrack& t : tracks)
        if (!t.times.empty()) last = std::max(last, t.times.back());
    return last;
}

Vec3 AnimationClip::SampleVector(const AnimationTrack& track, float time) {
    if (track.vectors.empty()) return Vec3{0};
    if (track.vectors.size() == 1) return track.vectors[0];
    const auto [i, f] = Locate(track.times, time);
    return glm::mix(track.vectors[i], track.vectors[i + 1], f);
}

Quat AnimationClip::SampleRotation(const AnimationTrack& track, float time) {
    if (track.rotations.empty()) return Quat{1, 0, 0, 0};
    if (track.rotations.size() == 1) return track.rotations[0];
    const auto [i, f] = Locate(track.times, time);
    // Normalizing removes the rounding error of the blend, keeping the result a unit quaternion.
    return glm::normalize(glm::slerp(track.rotations[i], track.rotations[i + 1], f));
}

}  // namespace platform
