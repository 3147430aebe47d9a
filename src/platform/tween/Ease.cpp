/*
 * Maps progress t to an eased fraction that is exactly 0 or 1 at and beyond the ends.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace platform {

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    // The OutElastic formula gives about 1.0005 at t = 1, so this return is what lands it on the
    // target.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1;
            const float u = t - 1;
            // Overshoots before settling: t = 0.5 gives u = -0.5 and a result of about 1.088.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutElastic: {
            // One and a half visible wobbles settling onto the target.
            constexpr float period = 2 * std::numbers::pi_v<float> / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * period) + 1;
        }
    }
    return t;
}

}  // namespace platform
