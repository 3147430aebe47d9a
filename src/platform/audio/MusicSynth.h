#pragma once

#include "platform/audio/AudioClip.h"

#include <string>

namespace platform {

// The background music: 32 bars at 100 beats a minute in C major (76.8 s, stereo),
// made to loop for as long as a player stays in the menus.
//
// Four sections of eight bars: an opening with pads, bass, a light beat and, later, a
// piano arpeggio; the tune; the tune varied over the opening chords; and a calmer
// bridge with a higher, slower line that leads back to the start. Every note is
// rendered once per pitch and length, then copied into place, and anything ringing
// past the end (tails, echoes) comes round to the start, so the loop has no seam.
// The mix sits at about -18 dBFS RMS with the peaks well below full scale.
class MusicSynth {
public:
    static constexpr float kBeatsPerMinute = 100.0f;
    static constexpr int kBars = 32;

    static ClipPtr Render(std::string name);
};

}  // namespace platform
