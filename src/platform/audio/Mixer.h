#pragma once

#include "platform/audio/AudioClip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Names one voice of one mixer; zero is "no voice". Ids are never reused by a mixer
// (a 32-bit counter), so a stale id simply finds nothing.
struct VoiceId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

struct VoiceParams {
    float volume = 1.0f;  // linear gain, >= 0
    float pitch = 1.0f;   // playback rate; 2 plays an octave up and ends in half the time
    float pan = 0.0f;     // -1 left .. 0 centre (unity on both sides) .. +1 right
    bool loop = false;
    // Keeps sounding while the listener's global pause silences the game: the UI's
    // click and the stingers that tell the player a level is over.
    bool ignoreListenerPause = false;
};

// Mixes voices into interleaved stereo float at AudioClip::kSampleRate.
//
// Threads: the game thread starts, changes and stops voices; the audio thread (SDL's
// callback) calls Render. They share only two small queues behind one mutex: the game
// thread appends a command (no allocation once the queue has grown to its working
// size), and the audio thread swaps the whole queue out at the start of a block and
// hands back the ids of voices that ended at its end. Neither side holds the lock for
// longer than a vector swap or a push, so the game thread never waits for a mix to
// finish and the audio thread never waits for the game. The voices themselves belong
// to the audio thread alone. The game thread keeps its own record of which of its
// voices are alive (IsPlaying answers from it), and it also holds each voice's clip
// until the audio thread reports the voice gone, so a clip is never freed on the audio
// thread.
//
// Hazard: somebody must call Render or Advance regularly (the AudioDevice does, with
// or without an output device), or commands pile up and one-shots never end.
class Mixer {
public:
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 64;
    // Gain changes, stops and pauses glide over this many frames (about 6 ms) so they
    // never click; starting a voice is instant so that transients keep their attack.
    static constexpr int kRampFrames = 256;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The mixer sources play through; set by the engine, null when running headless.
    static Mixer* Current();
    static void SetCurrent(Mixer* mixer);
    // Unique per mixer ever made; lets a source tell whether its voice belongs to the
    // current mixer without keeping a pointer to an old one.
    uint64_t serial() const { return serial_; }

    // --- game thread -----------------------------------------------------------------
    // An empty id when the clip is null or empty. When all kMaxVoices are busy the new
    // voice ends at once (IsPlaying turns false at the next block).
    VoiceId Play(ClipPtr clip, const VoiceParams& params = {});
    void Stop(VoiceId voice);
    void StopAll();
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void SetPan(VoiceId voice, float pan);
    void SetLoop(VoiceId voice, bool loop);
    // Holds one voice where it is (a source's Pause); unlike Stop it keeps the voice.
    void SetPaused(VoiceId voice, bool paused);
    // True from Play until the voice reaches its end (as reported by the last mixed
    // block) or is stopped.
    bool IsPlaying(VoiceId voice) const;
    size_t PlayingCount() const;
    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    // How many voices of the clip of that name Play has started on this mixer; lets a
    // scenario or a test hear that an event made its sound without an output device.
    int StartedCount(std::string_view clipName) const;

    // --- audio thread ----------------------------------------------------------------
    // Writes frames * 2 floats, each within [-1, 1] (a soft limiter above 0.8).
    void Render(float* interleavedStereo, int frames);
    // Moves every voice on by `frames` without producing sound: a silent device's clock.
    void Advance(int frames);
    // Voices the audio side is mixing, fading ones included. Call from the thread that
    // renders (tests call both sides from one thread).
    int ActiveVoices() const;

private:
    enum class CommandType : uint8_t { Play, Stop, StopAll, Volume, Pitch, Pan, Loop, Pause, Master };
    struct Command {
        CommandType type = CommandType::Stop;
        uint32_t id = 0;
        float value = 0;
        ClipPtr clip;
        VoiceParams params;
    };
    static Command Cmd(CommandType type, uint32_t id = 0, float value = 0) {
        Command c;
        c.type = type;
        c.id = id;
        c.value = value;
        return c;
    }
    struct Voice {
        uint32_t id = 0;  // 0 marks a free slot
        ClipPtr clip;
        double position = 0;  // frames into the clip
        float pitch = 1;
        float volume = 1;
        float pan = 0;
        float gainL = 0, gainR = 0;  // current, gliding towards the targets
        bool loop = false;
        bool paused = false;
        bool stopping = false;
        bool ignorePause = false;
    };
    struct LiveVoice {
        uint32_t id;
        ClipPtr clip;
        bool stopped;
    };

    void Push(Command command);
    void DrainFinished() const;
    void ExchangeWithGame();
    void HandBackFinished();
    void Apply(Command& command);
    Voice* FindVoice(uint32_t id);
    void Finish(Voice& voice);
    void Process(float* out, int frames);
    void MixVoice(Voice& voice, float* left, float* right, int frames);
    void AdvanceVoice(Voice& voice, int frames);

    const uint64_t serial_;

    // Shared, behind mutex_.
    mutable std::mutex mutex_;
    std::vector<Command> pending_;
    mutable std::vector<uint32_t> finished_;

    // Game thread only.
    uint32_t nextId_ = 1;
    float masterVolume_ = 1.0f;
    mutable std::vector<LiveVoice> live_;
    mutable std::vector<uint32_t> drained_;
    std::vector<std::pair<std::string, int>> started_;  // grows once per clip name

    // Audio thread only.
    std::vector<Command> taken_;
    std::vector<uint32_t> ended_;
    std::array<Voice, kMaxVoices> voices_{};
    std::vector<float> left_, right_;
    std::vector<float> exemptLeft_, exemptRight_;  // the voices the pause leaves alone
    std::vector<float> window_;  // a block's frames of a clip not held in memory
    float outputGain_ = 1.0f;  // master * listener volume * pause, gliding per block
    float exemptGain_ = 1.0f;  // master * listener volume, gliding per block
    float masterTarget_ = 1.0f;
};

}  // namespace platform
