#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Mixer;

// The sound card end of the mixer: opens SDL's default output at 44100 Hz stereo
// float with about 1024 frames a buffer, and lets SDL's audio thread pull blocks from
// the mixer.
//
// When no output can be opened (no driver, no card, SDL's "dummy" driver, or the
// headless option) it logs one line, "audio: no output device (<reason>); running
// silent", and from then on Update moves the mixer's voices along by the frame's real
// time, so voices still end and sources still report what they would be playing.
//
// Lifetime: the mixer must outlive the device; the destructor closes the device
// first, so no callback runs on a dead mixer.
class AudioDevice {
public:
    struct Options {
        bool headless = false;  // never touch SDL audio
        int bufferFrames = 1024;
    };

    explicit AudioDevice(Mixer& mixer);
    AudioDevice(Mixer& mixer, Options options);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True while sound goes to a real output.
    bool isOpen() const { return device_ != 0; }
    // Why the device is silent; empty while open.
    const std::string& silentReason() const { return reason_; }

    // Once a frame, on the game thread, with the frame's real (unscaled) seconds. Silent:
    // advances the mixer. Open: notices a device that went away (unplugged) and turns
    // silent.
    void Update(float realDeltaSeconds);

private:
    static void Callback(void* userdata, uint8_t* stream, int length);
    void GoSilent(std::string reason);
    void CloseDevice();

    Mixer& mixer_;
    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    std::string reason_;
    double pendingFrames_ = 0;  // fractional frames carried between silent updates
};

}  // namespace platform
