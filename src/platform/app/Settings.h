#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioChannels.h"
#include "platform/render/RenderQuality.h"

namespace platform {

class SettingsTable;

// How the player steers: the on-screen left and right buttons, or a steering wheel
// turned with a finger.
enum class ControlScheme { Buttons, SteeringWheel };

// The player's settings, kept by the engine in their own table of the saved-progress
// file (SettingsTable) and outside the game's keys. Every setter applies at once (the
// mixer's channels, vibration, the renderer's quality, the frame loop's cap) and is
// written with the frame's commit. Before a table is installed, and where the file
// cannot be used, settings live for this run only.
//
// A stored value the game could not have written (edited outside it) is logged once
// when the table is installed and reads as its default; the row stays as it was until
// the player changes that setting.
class Settings {
public:
    static constexpr float kDefaultVolume = 1.0f;
    static constexpr int kFrameCaps[] = {30, 60};

    static float musicVolume();  // [0, 1]
    static float soundVolume();  // [0, 1]
    static bool vibration();
    static GraphicsQuality graphicsQuality();
    static int frameCap();  // frames a second, one of kFrameCaps
    static ControlScheme controlScheme();

    // Volumes are clamped to [0, 1]; a frame cap other than 30 or 60 takes the nearer.
    static void SetMusicVolume(float volume);
    static void SetSoundVolume(float volume);
    static void SetVibration(bool on);
    static void SetGraphicsQuality(GraphicsQuality quality);
    static void SetFrameCap(int framesPerSecond);
    static void SetControlScheme(ControlScheme scheme);

    // Bumped by every change, so a panel showing the settings knows when to refresh.
    static uint32_t revision();

    // Reads and applies the table's values (not owned); null goes back to defaults kept
    // in memory.
    static void Install(SettingsTable* table);
    // Writes this frame's changes; the engine calls it with the store's commit.
    static void Commit();

    // The texts the table holds, for logs and scenarios ("0.8", "on", "medium", "wheel").
    static std::string Describe(std::string_view name);
};

}  // namespace platform
