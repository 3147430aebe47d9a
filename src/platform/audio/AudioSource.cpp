/*
 * Drives one mixer voice, or a clock of its own when there is no mixer. Play records the
 * parameters it sent, and LateUpdate sends on only those that differ since, so scripts just assign
 * fields. The voice id is kept with the serial of the mixer that issued it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioListener.h"
#include "platform/scene/World.h"

#include <cmath>

namespace platform {

// An id means something only to the mixer that issued it, so a replaced mixer yields null here.
// Serials start at 1, so the cleared value 0 matches none.
Mixer* AudioSource::VoiceMixer() const {
    Mixer* mixer = Mixer::Current();
    return mixer && mixer->serial() == mixerSerial_ ? mixer : nullptr;
}

VoiceParams AudioSource::Params() const {
    return VoiceParams{mute ? 0.0f : volume * AudioChannels::Volume(channel), pitch, pan, loop, ignoreListenerPause};
}

void AudioSource::Play() {
    // Stopping comes before the clip check, so Play with no clip still ends the previous sound.
    Stop();
    if (!clip || clip->frames() == 0) return;
    playing_ = true;
    paused_ = false;
    playhead_ = 0;
    playingLength_ = clip->lengthSeconds();
    startFrame_ = world().time().frame;
    sent_ = Params();
    if (Mixer* mixer = Mixer::Current()) {
        voice_ = mixer->Play(clip, sent_);
        mixerSerial_ = mixer->serial();
    }
}

void AudioSource::Stop() {
    if (voice_) {
        if (Mixer* mixer = VoiceMixer()) mixer->Stop(voice_);
    }
    voice_ = {};
    mixerSerial_ = 0;
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (Mixer* mixer = VoiceMixer()) mixer->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (Mixer* mixer = VoiceMixer()) mixer->SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const ClipPtr& oneShot, float volumeScale) {
    if (Mixer* mixer = Mixer::Current()) {
        VoiceParams p = Params();
        p.volume *= volumeScale;
        p.loop = false;
        mixer->Play(oneShot, p);
    }
}

bool AudioSource::isPlaying() const {
    // A voice held by the listener's pause does not set paused_, so it still reads as playing.
    if (!playing_ || paused_) return false;
    if (!voice_) return true;  // the headless clock, kept by LateUpdate
    const Mixer* mixer = VoiceMixer();
    return mixer && mixer->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::LateUpdate() {
    if (!playing_) return;
    if (voice_) {
        Mixer* mixer = VoiceMixer();
        // The voice ended by itself or its mixer is gone; clearing the id lets a later Play start
        // afresh.
        if (!mixer || !mixer->IsPlaying(voice_)) {
            voice_ = {};
            playing_ = false;
            paused_ = false;
            return;
        }
        const VoiceParams now = Params();
        if (now.volume != sent_.volume) mixer->SetVolume(voice_, now.volume);
        if (now.pitch != sent_.pitch) mixer->SetPitch(voice_, now.pitch);
        if (now.pan != sent_.pan) mixer->SetPan(voice_, now.pan);
        if (now.loop != sent_.loop) mixer->SetLoop(voice_, now.loop);
        sent_ = now;
        return;
    }
    const TimeState& t = world().time();
    if (paused_ || (AudioListener::IsPaused() && !ignoreListenerPause) || t.frame == startFrame_) return;
    // Pitch scales the clock: a 3 second clip at pitch 1.5 ends after 2 seconds, and at pitch 0 or
    // below it stands still.
    playhead_ += static_cast<double>(t.delta) * (pitch > 0 ? pitch : 0.0f);
    if (!loop && playhead_ >= playingLength_) playing_ = false;
    if (loop && playingLength_ > 0) playhead_ = std::fmod(playhead_, playingLength_);
}

}  // namespace platform
