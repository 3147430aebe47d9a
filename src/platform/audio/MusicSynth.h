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
// rendered once per pitch and length, and anything ringing past the end (tails,
// echoes) comes round to the start, so the loop has no seam. The mix sits at about
// -18 dBFS RMS with the peaks well below full scale.
//
// The song is never held whole (it would be 27 MB): the clip is a stream that sums
// the notes falling on each block as the audio thread asks for it.
class MusicSynth {
public:
    static constexpr float kBeatsPerMinute = 100.0f;
    static constexpr int kBars = 32;
    // What brings the song to its level: MeasureMasterGain's answer, written down so
    // that the stream need not play the whole song through before it starts. Change
    // the arrangement and this changes with it (a test says to what).
    static constexpr float kMasterGain = 0x1.42d9bep-1f;  // 0.630567491

    static ClipPtr Render(std::string name);
    // The gain that puts the unscaled song at -18 dBFS RMS, or its peak at -3 dBFS
    // if that is lower. Plays the whole song through: slow.
    static float MeasureMasterGain();
};

}  // namespace platform
