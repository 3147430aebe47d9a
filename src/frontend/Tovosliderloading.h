#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace platform {
class Slider;
class Text;
}  // namespace platform

namespace brevlo {

// A loading slider that fills by 0.1 a second of game time (full in 10 s from 0) with a
// percentage label. Each enable resumes filling from the slider's current value.
class Tovosliderloading : public platform::Component {
public:
    static constexpr float kFillPerSecond = 0.1f;

    platform::Ref<platform::Slider> loadingslider;
    platform::Ref<platform::Text> loadingtext;
    bool loadcheck = false;  // the slider is filling

    void OnEnable() override;
    void Update() override;

    // 0.125 -> "12%", 0.375 -> "38%": the nearest whole percent, halves to the even one.
    static std::string Percent(float value);
};

}  // namespace brevlo
