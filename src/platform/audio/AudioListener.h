#pragma once

namespace platform {

// The listener's global switches, shared by the game thread and the audio thread.
//
// Pause: while set, every voice is silent and frozen where it was (a paused game keeps
// its engine hum at the same place and resumes it there). Sources keep reporting
// isPlaying, as they are still playing, only held. Volume scales everything after
// the mixer's master volume; the game's sound setting drives it.
class AudioListener {
public:
    static void SetPause(bool paused);
    static bool IsPaused();
    static void SetVolume(float volume);  // clamped to [0, 1]
    static float volume();
};

}  // namespace platform
