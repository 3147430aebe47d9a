#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/services/Log.h"

#include <SDL.h>

#include <cmath>
#include <string_view>
#include <utility>

namespace platform {

AudioDevice::AudioDevice(Mixer& mixer) : AudioDevice(mixer, Options{}) {}

AudioDevice::AudioDevice(Mixer& mixer, Options options) : mixer_(mixer) {
    if (options.headless) {
        GoSilent("headless");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        GoSilent(SDL_GetError());
        return;
    }
    subsystemStarted_ = true;
    // The dummy driver opens fine but plays into nothing on its own clock; running
    // silent on the game's clock is the same to the ear and deterministic in scripts.
    if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::string_view(driver) == "dummy") {
        GoSilent("dummy driver");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = static_cast<Uint16>(options.bufferFrames);
    want.callback = &AudioDevice::Callback;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts if the card wants another format, so the mixer
    // always sees exactly what it was built for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        GoSilent(SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    CloseDevice();
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::CloseDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
}

// The subsystem stays up until the device object goes: stopping it waits for SDL's
// device-watching thread to wake (a tenth of a second on a machine with no sound card),
// which would hold up the first frame or, after an unplugged device, a frame of play.
void AudioDevice::GoSilent(std::string reason) {
    CloseDevice();
    if (reason.empty()) reason = "unknown reason";
    reason_ = std::move(reason);
    Log::Info("audio: no output device (" + reason_ + "); running silent");
}

void AudioDevice::Update(float realDeltaSeconds) {
    if (device_ != 0) {
        if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) GoSilent("output device lost");
        return;
    }
    if (!(realDeltaSeconds > 0)) return;
    pendingFrames_ += static_cast<double>(realDeltaSeconds) * AudioClip::kSampleRate;
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    if (whole >= 1) mixer_.Advance(static_cast<int>(whole));
}

void AudioDevice::Callback(void* userdata, uint8_t* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    const int frames = length / static_cast<int>(sizeof(float) * Mixer::kChannels);
    mixer->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace platform
