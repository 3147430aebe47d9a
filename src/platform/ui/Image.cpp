#include "platform/ui/Image.h"

#include <algorithm>

namespace platform {

void Image::SetFillAmount(float amount) {
    // NaN (a 0/0 progress ratio) reads as empty rather than poisoning the renderer.
    fillAmount_ = amount >= 0 ? std::min(amount, 1.0f) : 0.0f;
}

}  // namespace platform
