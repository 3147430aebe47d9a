#include "frontend/Tovosliderloading.h"

#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace brevlo {

namespace {
// Independent of the floating-point rounding mode, unlike nearbyint.
double RoundHalfEven(double x) {
    const double floor = std::floor(x);
    const double fraction = x - floor;
    if (fraction < 0.5) return floor;
    if (fraction > 0.5) return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}
}  // namespace

std::string Tovosliderloading::Percent(float value) {
    // The product is taken in float, as the slider holds it: 0.125f * 100 is exactly 12.5.
    const float percent = value * 100.0f;
    return std::to_string(static_cast<long long>(RoundHalfEven(percent))) + "%";
}

void Tovosliderloading::OnEnable() { loadcheck = true; }

void Tovosliderloading::Update() {
    platform::Slider* slider = loadingslider.Get();
    if (!slider) return;
    if (loadcheck) {
        slider->SetValue(slider->value() + platform::Time::deltaTime() * kFillPerSecond);
        if (platform::Text* label = loadingtext.Get()) label->text = Percent(slider->value());
    }
    if (slider->value() >= 1) loadcheck = false;
}

}  // namespace brevlo
