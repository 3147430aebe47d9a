#pragma once

#include <string_view>

namespace platform {

// Sounds that belong to no object of the scene: a button's click, a crash, the stinger
// that ends a level. Each plays once, centred, through the current mixer and is gone;
// with no mixer nothing happens. The player's sound volume scales them all.
//
// The levels here are the game's balance: music sits lowest, engines and weather in
// the middle, event sounds above them, so an event is heard over a running engine
// while the sum stays under the limiter's knee.
class SoundEffects {
public:
    // Volumes the game's event sounds play at.
    static constexpr float kClickVolume = 0.4f;
    static constexpr float kEventVolume = 0.7f;

    // The synthesized clip of that name (SoundSynth) once, at `volume`. A sound that
    // ignores the listener's pause is heard although the game around it is muted.
    static void Play(std::string_view clipName, float volume, bool ignoreListenerPause = false);
    // The UI's click, heard in menus and over a muted game alike.
    static void Click();
};

}  // namespace platform
