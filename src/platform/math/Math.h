#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// World space: y up, x right, z forward (left-handed), metres. Euler angles are in
// degrees and apply z first, then x, then y. glm's formulas are handedness-agnostic for
// rotations, so only the renderer and the physics adapter ever flip an axis.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB with full alpha.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    Vec4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

Color Lerp(const Color& a, const Color& b, float t);

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation from Euler angles in degrees (z, then x, then y).
Quat EulerDegrees(const Vec3& degrees);
inline Quat EulerDegrees(float x, float y, float z) { return EulerDegrees(Vec3{x, y, z}); }

// The Euler readout of a rotation, each angle in [0, 360), such that
// EulerDegrees(ToEulerDegrees(q)) is q (up to sign).
Vec3 ToEulerDegrees(const Quat& q);

Quat AngleAxisDegrees(float degrees, const Vec3& axis);

// Rotation whose forward (+z) points along `forward` and whose up leans to `up`.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

float Lerp(float a, float b, float t);        // t clamped to 0..1
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to 0..1
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to 0..1
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float fromDegrees, float toDegrees);
float Repeat(float t, float length);

}  // namespace platform
