#pragma once

namespace platform {

enum class Ease { Linear, OutQuad, InOutSine, OutBack, OutElastic };

// Maps progress t in 0..1 to eased progress; OutBack and OutElastic overshoot 1 on the
// way and end exactly at 1.
float Evaluate(Ease ease, float t);

}  // namespace platform
