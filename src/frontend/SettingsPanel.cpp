/*
 * Ties sliders and choice rows to the platform's settings, which hold the values; the panel itself
 * remembers only the revision it last drew. The slider listeners and Choose write to the settings
 * and leave the drawing alone. LateUpdate sees that the revision has moved and calls Refresh,
 * which redraws from the settings.
 */
#include "frontend/SettingsPanel.h"

#include <cmath>
#include <string>

#include "platform/app/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace brevlo {

using namespace platform;

namespace {

constexpr Color kLit = Color::Hex(0xfca311);
constexpr Color kUnlit = Color::Hex(0x33456e);

// Rounds to the nearest percent: 0.796 reads 80%, where a plain cast would give 79%.
std::string Percent(float volume) { return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%"; }

}  // namespace

void SettingsPanel::Choose(Row row, int value) {
    switch (row) {
        case Row::Vibration: Settings::SetVibration(value != 0); break;
        case Row::Graphics: Settings::SetGraphicsQuality(static_cast<GraphicsQuality>(value)); break;
        case Row::FrameCap: Settings::SetFrameCap(value); break;
        case Row::Controls: Settings::SetControlScheme(static_cast<ControlScheme>(value)); break;
    }
}

// Returns the same integers that Choose accepts, since Refresh compares them with Choice::value; a
// new row needs a case in both.
int SettingsPanel::Current(Row row) {
    switch (row) {
        case Row::Vibration: return Settings::vibration() ? 1 : 0;
        case Row::Graphics: return static_cast<int>(Settings::graphicsQuality());
        case Row::FrameCap: return Settings::frameCap();
        case Row::Controls: return static_cast<int>(Settings::controlScheme());
    }
    return 0;
}

void SettingsPanel::Awake() {
    if (Slider* music = musicSlider.Get()) music->onValueChanged.AddListener([](float v) { Settings::SetMusicVolume(v); });
    if (Slider* sound = soundSlider.Get()) sound->onValueChanged.AddListener([](float v) { Settings::SetSoundVolume(v); });
}

void SettingsPanel::OnEnable() { Refresh(); }

void SettingsPanel::LateUpdate() {
    if (shownRevision_ != Settings::revision()) Refresh();
}

void SettingsPanel::Refresh() {
    shownRevision_ = Settings::revision();
    // Set without notifying, because the listeners added in Awake would write the value straight
    // back to the settings during a redraw.
    if (Slider* music = musicSlider.Get()) music->SetValueWithoutNotify(Settings::musicVolume());
    if (Slider* sound = soundSlider.Get()) sound->SetValueWithoutNotify(Settings::soundVolume());
    if (Text* t = musicText.Get()) t->text = Percent(Settings::musicVolume());
    if (Text* t = soundText.Get()) t->text = Percent(Settings::soundVolume());
    for (const ChoiceRow& row : rows) {
        const int current = Current(row.row);
        for (const Choice& choice : row.choices)
            if (Image* image = choice.image.Get()) image->color = choice.value == current ? kLit : kUnlit;
    }
}

}  // namespace brevlo
