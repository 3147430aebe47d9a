#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>

namespace platform {

// Writes a clip as a 16-bit PCM WAV (what every player opens), so the synthesized
// sounds can be listened to outside the game. Samples beyond [-1, 1] are clamped.
// False (and logged) when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const AudioClip& clip);

}  // namespace platform
