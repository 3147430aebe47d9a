#include <gtest/gtest.h>

#include "platform/math/Math.h"

using namespace platform;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerAppliesZThenXThenY) {
    // A 90 degree yaw turns forward to +x (left-handed, y up).
    ExpectNear(EulerDegrees(0, 90, 0) * kForward, {1, 0, 0});
    // Pitch 90 about x tips forward down to -y.
    ExpectNear(EulerDegrees(90, 0, 0) * kForward, {0, -1, 0});
    // z first, then x: roll 90 then pitch 90 leaves right pointing down.
    const Quat q = EulerDegrees(90, 0, 90);
    EXPECT_NEAR(glm::length(q * kRight - AngleAxisDegrees(90, kRight) * (AngleAxisDegrees(90, kForward) * kRight)),
                0, 1e-5);
}

TEST(Math, EulerReadoutRoundTripsInZeroTo360) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {-30, -90, 0}, {80, 270, 190}, {0, 180, 0}};
    for (const Vec3& c : cases) {
        const Quat q = EulerDegrees(c);
        const Vec3 e = ToEulerDegrees(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        const Quat back = EulerDegrees(e);
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(Math, LookRotationFacesTheTarget) {
    ExpectNear(LookRotation({1, 0, 0}) * kForward, {1, 0, 0});
    ExpectNear(LookRotation({0, 0, -1}) * kUp, {0, 1, 0});
    ExpectNear(LookRotation({0, 1, 0}) * kForward, {0, 1, 0});  // straight up must not be NaN
    EXPECT_NEAR(DeltaAngle(350, 10), 20, 1e-4);
    EXPECT_NEAR(DeltaAngle(10, 350), -20, 1e-4);
}

}  // namespace
