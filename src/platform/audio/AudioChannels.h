#pragma once

namespace platform {

// What a sound is, for the player's two volume settings.
enum class AudioChannel { Sound, Music };

// The player's volume for each channel, a linear gain in [0, 1] that every AudioSource
// multiplies into its own volume. Game thread only: sources read it in LateUpdate, so a
// moved slider is heard in the same frame.
class AudioChannels {
public:
    static void SetVolume(AudioChannel channel, float volume);  // clamped to [0, 1]
    static float Volume(AudioChannel channel);
};

}  // namespace platform
