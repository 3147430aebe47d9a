/*
 * Builds the settings card by code: two volume sliders, then four rows of choice buttons. Local
 * helpers make the widgets and hand back the sliders, texts and button images, which Build stores
 * in a SettingsPanel component on the panel. Choice buttons call SettingsPanel::Choose with their
 * row and an integer value, so this code only lays out and wires the controls.
 */
#include "scenes/SettingsPanelBuilder.h"

#include <string>
#include <utility>
#include <vector>

#include "frontend/SettingsPanel.h"
#include "platform/app/Settings.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/MenuKit.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {

// Labels are 260 wide, so they span -395 to -135 and end 25 short of the controls, which begin at
// -110.
constexpr float kLabelX = -265;  // row labels' centre, from the card's centre
constexpr float kControlX = 110;  // controls' centre

void RowLabel(SceneObject& card, const std::string& name, const std::string& text, float y) {
    SceneObject& label = ui::Node(card, name, {0.5f, 0.5f}, {kLabelX, y}, {260, 50});
    ui::Label(label, text, 28, TextAnchor::MiddleLeft, ui::palette::Ink, true);
}

// A volume: a track, its gold fill and a round handle, with the percentage beside it.
Slider& Volume(SceneObject& card, const std::string& name, float y, Ref<Text>& percent) {
    SceneObject& o = ui::Node(card, name, {0.5f, 0.5f}, {kControlX - 30, y}, {380, 44});
    // This image is transparent but still takes presses, while the track, fill and handle turn
    // raycastTarget off. A press on those parts therefore lands on the object that holds the
    // Slider.
    ui::Panel(o, Color{0, 0, 0, 0});  // the hit area
    SceneObject& track = ui::Node(o, "Track", {0.5f, 0.5f}, {0, 0}, {360, 16});
    ui::Panel(track, Color::Hex(0x0f1933), 8).raycastTarget = false;
    // The fill and handle areas are both 360 by 16, the same as the track, so both parts are
    // placed against the same span.
    SceneObject& fillArea = ui::Node(track, "FillArea", {0.5f, 0.5f}, {0, 0}, {360, 16});
    SceneObject& fill = ui::Node(fillArea, "Fill", {0, 0.5f}, {0, 0}, {0, 16});
    ui::Panel(fill, ui::palette::Accent, 8).raycastTarget = false;
    fill.GetComponent<RectTransform>()->SetStretch({0, 0}, {0.5f, 1});
    SceneObject& handleArea = ui::Node(track, "HandleArea", {0.5f, 0.5f}, {0, 0}, {360, 16});
    SceneObject& handle = ui::Node(handleArea, "Handle", {0.5f, 0.5f}, {0, 0}, {40, 40});
    ui::Panel(handle, Color::Hex(0xf1f1f1), 20).raycastTarget = false;
    Slider& slider = o.AddComponent<Slider>();
    slider.fillRect = fill.GetComponent<RectTransform>();
    slider.handleRect = handle.GetComponent<RectTransform>();
    slider.targetGraphic = handle.GetComponent<Image>();
    SceneObject& value = ui::Node(card, name + "Text", {0.5f, 0.5f}, {kControlX + 240, y}, {100, 44});
    // The caller gets the text through percent. "100%" is fixed here and does not come from the
    // stored volume.
    percent = &ui::Label(value, "100%", 26, TextAnchor::MiddleLeft, ui::palette::Muted, true);
    return slider;
}

// Splits a 440-wide band centred on kControlX evenly among the options, which must not be empty.
// Three options get 146.7 each, with centres at about -36.7, 110 and 256.7; two get 220 each, with
// centres at 0 and 220. Buttons are 12 narrower than their share, which leaves the gap between
// them.
SettingsPanel::ChoiceRow Choices(SceneObject& card, SettingsPanel::Row row, float y,
                                 const std::vector<std::pair<std::string, int>>& options, const std::string& prefix) {
    SettingsPanel::ChoiceRow built{row, {}};
    const float width = 440.0f / static_cast<float>(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        const auto& [caption, value] = options[i];
        const float x = kControlX - 220 + width * (static_cast<float>(i) + 0.5f);
        // The object name is the prefix plus the value, as in "FrameCap30", so values must differ
        // within a row to keep names distinct. The callback copies row and value because the
        // options list is a temporary that is gone once the caller's statement ends.
        Button& b = MenuKit::Button(card, prefix + std::to_string(value), caption, {0.5f, 0.5f}, {x, y},
                                    {width - 12, 58}, Color::Hex(0x33456e),
                                    [row, value = value] { SettingsPanel::Choose(row, value); });
        // Relies on MenuKit::Button giving the button a "Face" child with an Image; Find's result
        // is used without a check.
        built.choices.push_back({b.gameObject().transform().Find("Face")->gameObject().GetComponent<Image>(), value});
    }
    return built;
}

}  // namespace

SceneObject& SettingsPanelBuilder::Build(SceneObject& canvas, std::function<void()> close) {
    SceneObject& panel = MenuKit::Modal(canvas, "settingsPanel", "SETTINGS", {860, 600});
    // Rows hang from the modal's "Card" child, while the SettingsPanel component goes on the panel
    // itself, which is also what is returned.
    SceneObject& card = panel.transform().Find("Card")->gameObject();
    MenuKit::CloseButton(card, "CloseSettings", std::move(close));

    SettingsPanel& settings = panel.AddComponent<SettingsPanel>();
    RowLabel(card, "MusicLabel", "Music", 160);
    // Volume fills these in, so each must be read in a later statement than its call.
    Ref<Text> musicText, soundText;
    settings.musicSlider = &Volume(card, "musicSlider", 160, musicText);
    settings.musicText = musicText;
    RowLabel(card, "SoundLabel", "Sound", 90);
    settings.soundSlider = &Volume(card, "soundSlider", 90, soundText);
    settings.soundText = soundText;

    using Row = SettingsPanel::Row;
    // A label and its control share the same y, so move both together.
    RowLabel(card, "VibrationLabel", "Vibration", 15);
    settings.rows.push_back(Choices(card, Row::Vibration, 15, {{"ON", 1}, {"OFF", 0}}, "Vibration"));
    RowLabel(card, "GraphicsLabel", "Graphics", -60);
    // Enum values are passed as integers, so the button names follow the enum's numbering.
    settings.rows.push_back(Choices(card, Row::Graphics, -60,
                                    {{"LOW", static_cast<int>(GraphicsQuality::Low)},
                                     {"MEDIUM", static_cast<int>(GraphicsQuality::Medium)},
                                     {"HIGH", static_cast<int>(GraphicsQuality::High)}},
                                    "Graphics"));
    RowLabel(card, "FrameCapLabel", "Frame rate", -135);
    settings.rows.push_back(Choices(card, Row::FrameCap, -135, {{"30 FPS", 30}, {"60 FPS", 60}}, "FrameCap"));
    RowLabel(card, "ControlsLabel", "Steering", -210);
    settings.rows.push_back(Choices(card, Row::Controls, -210,
                                    {{"BUTTONS", static_cast<int>(ControlScheme::Buttons)},
                                     {"WHEEL", static_cast<int>(ControlScheme::SteeringWheel)}},
                                    "Controls"));
    return panel;
}

}  // namespace brevlo
