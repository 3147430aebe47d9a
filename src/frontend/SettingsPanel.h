#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Image;
class Slider;
class Text;
}  // namespace platform

namespace brevlo {

// The player's settings panel: two volume sliders and rows of choices (vibration,
// graphics, frame cap, steering). Every change applies at once through the platform's
// settings; the panel redraws itself whenever the settings change, from here or
// elsewhere.
class SettingsPanel : public platform::Component {
public:
    // One choice of a row: its button's picture, lit while it is the current value.
    struct Choice {
        platform::Ref<platform::Image> image;
        int value = 0;
    };
    enum class Row { Vibration, Graphics, FrameCap, Controls };
    struct ChoiceRow {
        Row row = Row::Vibration;
        std::vector<Choice> choices;
    };

    platform::Ref<platform::Slider> musicSlider;
    platform::Ref<platform::Slider> soundSlider;
    platform::Ref<platform::Text> musicText;  // "80%"
    platform::Ref<platform::Text> soundText;
    std::vector<ChoiceRow> rows;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // Bound to the choice buttons.
    static void Choose(Row row, int value);
    static int Current(Row row);

private:
    void Refresh();

    uint32_t shownRevision_ = 0;
};

}  // namespace brevlo
