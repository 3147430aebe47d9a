/*
 * Turns a list of corners into a sampled polyline whose corners are rounded by circular arcs. A
 * first pass works out each corner's arc: its ends on the two legs, its centre and its signed
 * sweep. A second pass walks the corners in order and appends legs and arcs to one shared output,
 * each continuing from the last point stored. `step` must be above zero, since lengths are divided
 * by it.
 */
#include "scenes/world/MapGeometry.h"

namespace brevlo::world {

std::vector<Vec2> FilletPath(const std::vector<Vec2>& input, const std::vector<float>& radii, float step,
                             bool closed) {
    std::vector<Vec2> c = input;
    std::vector<Vec2> out;
    if (c.size() < 2) return c;
    const size_t n = c.size();
    auto radius = [&](size_t corner) { return corner < radii.size() ? radii[corner] : 0.0f; };
    auto line = [&](Vec2 a, Vec2 b) {
        const float len = glm::length(b - a);
        const int pieces = std::max(1, static_cast<int>(std::ceil(len / step)));
        // Starts at 1 once there is output, because the leg's first point is then already stored.
        for (int k = out.empty() ? 0 : 1; k <= pieces; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / pieces));
    };
    // Corner i (interior, or every point of a closed path) becomes an arc from arcIn[i] to arcOut[i].
    std::vector<Vec2> arcIn(n), arcOut(n);
    std::vector<Vec2> centre(n);
    std::vector<float> sweep(n, 0.0f), rad(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        arcIn[i] = arcOut[i] = c[i];
        const bool interior = closed || (i > 0 && i + 1 < n);
        if (!interior) continue;
        const Vec2 prev = c[(i + n - 1) % n], next = c[(i + 1) % n];
        const float lenIn = glm::length(c[i] - prev), lenOut = glm::length(next - c[i]);
        if (lenIn < 1e-3f || lenOut < 1e-3f) continue;
        const Vec2 a = (c[i] - prev) / lenIn, b = (next - c[i]) / lenOut;
        const float cosA = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
        const float angle = std::acos(cosA);
        if (angle < 1e-3f) continue;
        // An open path's ends have no radius, so its corner 1 reads radii[0].
        float r = radius(closed ? i : i - 1);
        float t = r * std::tan(angle * 0.5f);
        const float maxT = std::min(lenIn, lenOut) * 0.5f;
        // An arc may use at most half the shorter leg, so neighbouring arcs cannot overlap: a
        // right angle of radius 10 wants t = 10, but beside a 12 m leg it gets t = 6 and radius 6.
        if (t > maxT) {
            t = maxT;
            r = t / std::tan(angle * 0.5f);
        }
        if (r <= 0.0f) continue;
        const float cross = a.x * b.y - a.y * b.x;
        const Vec2 normal = cross > 0 ? Vec2{-a.y, a.x} : Vec2{a.y, -a.x};
        arcIn[i] = c[i] - a * t;
        arcOut[i] = c[i] + b * t;
        centre[i] = arcIn[i] + normal * r;
        sweep[i] = cross > 0 ? angle : -angle;
        rad[i] = r;
    }
    auto arc = [&](size_t i) {
        if (rad[i] <= 0.0f) return;
        const Vec2 v = arcIn[i] - centre[i];
        const int pieces = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep[i]) * rad[i] / step)));
        for (int k = 1; k <= pieces; ++k) {
            const float phi = sweep[i] * static_cast<float>(k) / pieces;
            const float cs = std::cos(phi), sn = std::sin(phi);
            out.push_back(centre[i] + Vec2{v.x * cs - v.y * sn, v.x * sn + v.y * cs});
        }
    };
    if (closed) {
        out.push_back(arcOut[0]);
        for (size_t i = 1; i <= n; ++i) {
            const size_t k = i % n;
            line(out.back(), arcIn[k]);
            arc(k);
        }
        // The walk ends with corner 0's arc, back where it began; the repeated point goes, as a
        // closed path joins its last point to its first.
        if (out.size() > 1 && glm::length(out.back() - out.front()) < 0.01f) out.pop_back();
        return out;
    }
    out.push_back(c[0]);
    for (size_t i = 1; i < n; ++i) {
        line(out.back(), arcIn[i]);
        if (i + 1 < n) arc(i);
    }
    return out;
}

}  // namespace brevlo::world
