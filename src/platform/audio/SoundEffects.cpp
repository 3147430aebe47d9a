/*
 * Turns a clip name and level into one mixer voice, taking the clip from SoundSynth's shared
 * cache.
 */
#include "platform/audio/SoundEffects.h"

#include "platform/audio/AudioChannels.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"

namespace platform {

void SoundEffects::Play(std::string_view clipName, float volume, bool ignoreListenerPause) {
    Mixer* mixer = Mixer::Current();
    if (!mixer) return;
    VoiceParams params;
    params.volume = volume * AudioChannels::Volume(AudioChannel::Sound);
    params.ignoreListenerPause = ignoreListenerPause;
    // Unless SoundSynth is silent, a clip not yet cached is synthesized on this thread, holding up
    // the caller.
    mixer->Play(SoundSynth::Get(clipName), params);
}

void SoundEffects::Click() { Play(SoundSynth::kUiClick, kClickVolume, true); }

}  // namespace platform
