#pragma once

#include "platform/audio/AudioChannels.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace platform {

// Plays one clip through Mixer::Current(). Field changes (volume, pitch, pan, loop,
// mute) reach a playing voice in LateUpdate, so a script may set `pitch` from the speed
// in its Update and be heard the same frame.
//
// With no current mixer (headless) every call still works and plays nothing: the
// source keeps its own clock, advancing the clip by game time times pitch, so
// isPlaying turns false when a one-shot would have ended. That clock holds while the
// listener is paused, like a real voice.
//
// Play restarts from the beginning; Pause holds the voice (isPlaying reads false)
// until UnPause; being disabled or destroyed stops the voice.
class AudioSource : public Component {
public:
    ClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    bool loop = false;
    // Plays whenever the source becomes active and enabled, not only the first time,
    // so activating an object with a source is how a scene starts its sound.
    bool playOnAwake = true;
    bool mute = false;
    // Which of the player's volume settings scales this source.
    AudioChannel channel = AudioChannel::Sound;
    // Sounds on through the listener's global pause (set before Play).
    bool ignoreListenerPause = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Fire and forget, mixed over whatever the source plays; not tracked by isPlaying
    // and not stopped by Stop.
    void PlayOneShot(const ClipPtr& oneShot, float volumeScale = 1.0f);

    bool isPlaying() const;
    bool isPaused() const { return playing_ && paused_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    Mixer* VoiceMixer() const;
    VoiceParams Params() const;

    VoiceId voice_;
    uint64_t mixerSerial_ = 0;
    bool playing_ = false;
    bool paused_ = false;

    // Headless clock: seconds into the clip, and the frame Play ran in (that frame's
    // delta went by before the sound started).
    double playhead_ = 0;
    double playingLength_ = 0;
    uint64_t startFrame_ = 0;

    VoiceParams sent_;
};

}  // namespace platform
