/*
 * Keeps the player's settings in one set of values behind static methods and copies them out to
 * the audio channels, vibration, render quality and, when one is installed, the table. Install
 * starts from the defaults, parses each stored row over them and applies the result once. A setter
 * first brings its argument into range, then Change stores it, applies it and hands the row's new
 * text to the table, which Commit flushes. Nothing here locks, so calls must not overlap between
 * threads.
 */
#include "platform/app/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "platform/services/Log.h"
#include "platform/store/SettingsTable.h"
#include "platform/vehicle/Vibration.h"

namespace platform {
namespace {

// The initial values double as the defaults: Install resets to a fresh Values, so a setting
// without a usable row ends up with what is written here.
struct Values {
    float music = Settings::kDefaultVolume;
    float sound = Settings::kDefaultVolume;
    bool vibration = true;
    GraphicsQuality quality = GraphicsQuality::High;
    int frameCap = 60;
    ControlScheme controls = ControlScheme::Buttons;
};

Values gValues;
// Not owned: the table must stay valid until another Install replaces it. Null means changes still
// apply but are stored nowhere.
SettingsTable* gTable = nullptr;
uint32_t gRevision = 0;

// Row names and texts are stored in the file: never rename them.
constexpr std::string_view kMusic = "musicVolume";
constexpr std::string_view kSound = "soundVolume";
constexpr std::string_view kVibration = "vibration";
constexpr std::string_view kQuality = "graphicsQuality";
constexpr std::string_view kFrameCap = "frameCap";
constexpr std::string_view kControls = "controlScheme";

// Both lists are indexed by the enum's numeric value, so their order must follow the enumerators:
// ControlScheme::SteeringWheel is 1 and is stored as "wheel".
constexpr std::string_view kQualityNames[] = {"low", "medium", "high"};
constexpr std::string_view kControlNames[] = {"buttons", "wheel"};

// The finite test comes first because std::clamp would pass NaN through; NaN and both infinities
// become the default volume.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : Settings::kDefaultVolume; }

// The halfway point goes up: 44 gives 30, 45 gives 60. Zero and negative rates give 30.
int NearestCap(int fps) { return fps < 45 ? 30 : 60; }

std::string FormatVolume(float v) {
    // Two decimals are all that is stored: 0.456 is written as "0.46" and reads back as 0.46 in
    // the next run.
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

template <typename Enum, std::size_t N>
std::string_view NameOf(Enum value, const std::string_view (&names)[N]) {
    return names[static_cast<std::size_t>(value)];
}

template <typename Enum, std::size_t N>
bool ParseName(std::string_view text, const std::string_view (&names)[N], Enum& out) {
    // A text that matches no name leaves `out` untouched, which is how Parse keeps the earlier
    // value of a bad row.
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) {
            out = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

std::string Format(std::string_view name) {
    if (name == kMusic) return FormatVolume(gValues.music);
    if (name == kSound) return FormatVolume(gValues.sound);
    if (name == kVibration) return gValues.vibration ? "on" : "off";
    if (name == kQuality) return std::string(NameOf(gValues.quality, kQualityNames));
    if (name == kFrameCap) return std::to_string(gValues.frameCap);
    if (name == kControls) return std::string(NameOf(gValues.controls, kControlNames));
    return {};
}

// Reads one stored row into `into`. Returns an empty text when the row is sound, else
// the complaint to log (the setting then keeps what `into` had, or a clamped value).
std::string Parse(std::string_view name, std::string_view text, Values& into) {
    if (name == kMusic || name == kSound) {
        float v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // Requiring `end` to reach the end of the text rejects trailing characters such as "0.5x";
        // from_chars alone would accept the 0.5. It also accepts "nan" and "inf", hence the finite
        // test.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return "is not a volume";
        (name == kMusic ? into.music : into.sound) = ClampVolume(v);
        // An out-of-range number is used and also reported: "1.5" sets the volume to 1.0 and
        // returns a complaint that names 1.00.
        if (v < 0 || v > 1) return "is outside 0..1; reading it as " + FormatVolume(ClampVolume(v));
        return {};
    }
    if (name == kVibration) {
        if (text != "on" && text != "off") return "is neither on nor off";
        into.vibration = text == "on";
        return {};
    }
    if (name == kQuality) return ParseName(text, kQualityNames, into.quality) ? "" : "is not low, medium or high";
    if (name == kControls) return ParseName(text, kControlNames, into.controls) ? "" : "is not buttons or wheel";
    if (name == kFrameCap) {
        int fps = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fps);
        if (ec != std::errc() || end != text.data() + text.size() || fps <= 0) return "is not a frame rate";
        // A stored 50 becomes 60 and is reported, since 50 differs from the cap chosen; "30" and
        // "60" pass silently.
        into.frameCap = NearestCap(fps);
        if (fps != into.frameCap) return "is not 30 or 60; reading it as " + std::to_string(into.frameCap);
        return {};
    }
    return "is not a setting this game knows";
}

// Pushes all four values whichever one changed. The frame cap and control scheme are not sent from
// here; they are read through their getters.
void Apply() {
    AudioChannels::SetVolume(AudioChannel::Music, gValues.music);
    AudioChannels::SetVolume(AudioChannel::Sound, gValues.sound);
    Vibration::SetEnabled(gValues.vibration);
    RenderQuality::Set(gValues.quality);
}

// Applies a change and remembers it for the next commit; a value that did not change
// writes nothing.
template <typename T>
void Change(T& field, T value, std::string_view name) {
    // The setters pass clamped values, so asking for 1.5 when the volume is already 1.0 counts as
    // no change.
    if (field == value) return;
    field = value;
    ++gRevision;
    Apply();
    // Format reads gValues, so the field must be assigned before this line or the old text would
    // be stored.
    if (gTable) gTable->Set(name, Format(name));
}

}  // namespace

float Settings::musicVolume() { return gValues.music; }
float Settings::soundVolume() { return gValues.sound; }
bool Settings::vibration() { return gValues.vibration; }
GraphicsQuality Settings::graphicsQuality() { return gValues.quality; }
int Settings::frameCap() { return gValues.frameCap; }
ControlScheme Settings::controlScheme() { return gValues.controls; }

void Settings::SetMusicVolume(float volume) { Change(gValues.music, ClampVolume(volume), kMusic); }
void Settings::SetSoundVolume(float volume) { Change(gValues.sound, ClampVolume(volume), kSound); }
void Settings::SetVibration(bool on) { Change(gValues.vibration, on, kVibration); }
void Settings::SetGraphicsQuality(GraphicsQuality quality) { Change(gValues.quality, quality, kQuality); }
void Settings::SetFrameCap(int framesPerSecond) { Change(gValues.frameCap, NearestCap(framesPerSecond), kFrameCap); }
void Settings::SetControlScheme(ControlScheme scheme) { Change(gValues.controls, scheme, kControls); }

uint32_t Settings::revision() { return gRevision; }

void Settings::Install(SettingsTable* table) {
    gTable = table;
    // Resetting first keeps values of a previously installed table from leaking into settings the
    // new one has no row for.
    gValues = Values{};
    if (table) {
        for (const auto& [name, text] : table->rows()) {
            // Parsing straight into gValues bypasses Change, so loading never writes a corrected
            // text back to the table.
            const std::string complaint = Parse(name, text, gValues);
            if (!complaint.empty()) Log::Info("settings: " + name + " \"" + text + "\" " + complaint);
        }
    }
    // Bumped even if the loaded values equal the old ones, so compare revisions for difference,
    // not for what changed.
    ++gRevision;
    Apply();
}

void Settings::Commit() {
    if (gTable) gTable->Commit();
}

std::string Settings::Describe(std::string_view name) { return Format(name); }

}  // namespace platform
