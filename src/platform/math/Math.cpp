/*
 * Blends, angle helpers and rotation conversions on top of glm. Angles come in and go out in
 * degrees and become radians only around the glm calls. The blends of colours, floats, vectors and
 * quaternions pass their factor through Clamp01, so they never extrapolate. DeltaAngle rests on
 * Repeat.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

namespace platform {

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat EulerDegrees(const Vec3& d) {
    const Quat qx = glm::angleAxis(glm::radians(d.x), kRight);
    const Quat qy = glm::angleAxis(glm::radians(d.y), kUp);
    const Quat qz = glm::angleAxis(glm::radians(d.z), kForward);
    // The rightmost factor acts first, so this product turns about z, then x, then y.
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& q) {
    // R = Ry * Rx * Rz; read the angles back from its entries (m[col][row] in glm).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This entry is -sin(x). The entries read below for y and z share a factor cos(x), which atan2
    // cancels but which vanishes near 90 degrees.
    const float r12 = m[2][1];
    float x, y, z;
    if (std::abs(r12) < 0.99999f) {
        x = std::asin(-r12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        x = r12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float radians) {
        float deg = std::fmod(glm::degrees(radians), 360.0f);
        if (deg < 0) deg += 360.0f;
        // -90 degrees has become 270 by now; a value that rounds to just under 360 reads as 0.
        if (deg >= 359.9999f) deg = 0;
        return deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat AngleAxisDegrees(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quat{1, 0, 0, 0};
    const Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    // With up parallel to forward the cross product vanishes, so another axis stands in for up:
    // kForward when forward is nearly vertical, else kUp.
    if (glm::dot(x, x) < 1e-12f) x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kForward, z);
    x = glm::normalize(x);
    const Vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float from, float to) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it stays 340 and becomes -20
    // below.
    float d = Repeat(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace platform
