#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/Math.h"

// Plane geometry of the map (x and z of the world in a Vec2's x and y): the corner-rounded
// polylines that roads, rivers and routes are laid out with, and the small helpers the
// terrain and the layout's queries share.

namespace brevlo::world {

using platform::Vec2;

inline constexpr float kPi = 3.14159265358979f;

// Smooth step over 0..1, flat at both ends.
inline float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Unit direction on the map of a yaw in degrees (0 is +z, 90 is +x).
inline Vec2 Dir(float yawDegrees) {
    const float r = yawDegrees * kPi / 180.0f;
    return {std::sin(r), std::cos(r)};
}

// Distance from p to segment ab, with the fraction along it.
inline float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, float& t) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    t = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Corner-rounded polyline: straight legs joined by circular arcs of the given radius
// (one per interior corner, shrunk where the legs are too short), sampled every `step`.
std::vector<Vec2> FilletPath(const std::vector<Vec2>& corners, const std::vector<float>& radii, float step,
                             bool closed = false);

}  // namespace brevlo::world
