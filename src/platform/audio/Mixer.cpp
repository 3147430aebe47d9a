/*
 * Mixes clips into interleaved stereo for the thread that calls Render, under control of the game
 * thread. Game calls queue commands in pending_; each Process call takes the whole queue, applies
 * it to the voices, mixes in blocks and hands back the ids of voices that ended through finished_.
 * One mutex guards those two lists. The game thread answers questions such as IsPlaying from its
 * own list, live_, and never looks at the voices, which belong to the audio side.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// The scratch buffers hold this many frames, so Process splits a longer request: 1024 frames take
// two passes.
constexpr int kBlockFrames = 512;
// Bounds how far one block can move through a clip, and so the window: 512 * 8 + 3 = 4099 frames.
// Every pitch that reaches a voice must be clamped to it.
constexpr float kMaxPitch = 8.0f;
constexpr float kKnee = 0.8f;
// A block at the highest pitch, the frame after its last, and one for rounding.
constexpr int kWindowFrames = kBlockFrames * static_cast<int>(kMaxPitch) + 3;

// Starts at 1 so that a holder can use 0 for "no mixer".
std::atomic<uint64_t> gNextSerial{1};
Mixer* gCurrent = nullptr;

// Linear below the knee, then a tanh shoulder that meets 1.0 only asymptotically; the
// slope is continuous at the knee, so a loud moment compresses instead of cracking.
float SoftLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    // An input of 1.0 gives over = 1 and tanh(1) = 0.76, so the output is 0.8 + 0.2 * 0.76, about
    // 0.95.
    const float over = (a - kKnee) / (1.0f - kKnee);
    const float y = kKnee + (1.0f - kKnee) * std::tanh(over);
    return x < 0 ? -y : y;
}

// Balance law: the centre is unity on both sides, a hard pan silences one side.
void PanGains(float volume, float pan, float& left, float& right) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    // With volume 1 and pan 0.5 the left gain is 0.5 and the right stays 1; panning never raises a
    // side above the volume.
    left = volume * std::min(1.0f, 1.0f - pan);
    right = volume * std::min(1.0f, 1.0f + pan);
}

// Moves at most one step a frame, so a gain change of 1.0 takes kRampFrames frames. The last step
// returns the target itself, which lets MixVoice compare gains with exactly 0.
float Glide(float current, float target) {
    constexpr float step = 1.0f / Mixer::kRampFrames;
    const float d = target - current;
    if (d > step) return current + step;
    if (d < -step) return current - step;
    return target;
}

}  // namespace

Mixer::Mixer() : serial_(gNextSerial.fetch_add(1)) {
    // Reserving here keeps ordinary play from allocating on the audio thread or while the lock is
    // held; the lists can still grow if a burst exceeds this.
    pending_.reserve(256);
    finished_.reserve(kMaxVoices * 2);
    drained_.reserve(kMaxVoices * 2);  // it trades buffers with finished_
    taken_.reserve(256);
    ended_.reserve(kMaxVoices * 2);
    live_.reserve(kMaxVoices);
    left_.resize(kBlockFrames);
    right_.resize(kBlockFrames);
    exemptLeft_.resize(kBlockFrames);
    exemptRight_.resize(kBlockFrames);
    window_.resize(static_cast<size_t>(kWindowFrames) * kChannels);
}

Mixer::~Mixer() {
    if (gCurrent == this) gCurrent = nullptr;
}

Mixer* Mixer::Current() { return gCurrent; }
void Mixer::SetCurrent(Mixer* mixer) { gCurrent = mixer; }

// --- game thread ---------------------------------------------------------------------------

void Mixer::Push(Command command) {
    // One queue keeps the order of calls, so a SetVolume made right after Play finds its voice
    // already started.
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(command));
}

void Mixer::DrainFinished() const {
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        // drained_ is empty here, so the swap leaves finished_ empty with spare capacity, and the
        // search through live_ runs without the lock.
        drained_.swap(finished_);
    }
    // The clips these voices held are released here, on the game thread.
    std::erase_if(live_, [&](const LiveVoice& v) {
        return std::find(drained_.begin(), drained_.end(), v.id) != drained_.end();
    });
    drained_.clear();
}

VoiceId Mixer::Play(ClipPtr clip, const VoiceParams& params) {
    DrainFinished();
    if (!clip || clip->frames() == 0) return {};
    const uint32_t id = nextId_++;
    // Id 0 marks a free slot and an empty VoiceId, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    // This second reference to the clip outlives the voice's own: it goes only after the id has
    // come back, so the audio thread does not end up freeing the samples.
    live_.push_back({id, clip, false});
    // Counts starts by clip name and never goes down; a voice that later finds no free slot is
    // counted too.
    auto seen = std::find_if(started_.begin(), started_.end(), [&](const auto& e) { return e.first == clip->name(); });
    if (seen == started_.end()) started_.emplace_back(clip->name(), 1);
    else ++seen->second;
    Command c = Cmd(CommandType::Play, id);
    c.clip = std::move(clip);
    c.params = params;
    Push(std::move(c));
    return VoiceId{id};
}

void Mixer::Stop(VoiceId voice) {
    if (!voice) return;
    // Marked at once so IsPlaying turns false in this call, although the audio thread has yet to
    // fade the voice. The entry itself stays until the id is handed back.
    for (LiveVoice& v : live_)
        if (v.id == voice.value) v.stopped = true;
    Push(Cmd(CommandType::Stop, voice.value));
}

void Mixer::StopAll() {
    for (LiveVoice& v : live_) v.stopped = true;
    Push(Cmd(CommandType::StopAll));
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    if (voice) Push(Cmd(CommandType::Volume, voice.value, std::max(volume, 0.0f)));
}
void Mixer::SetPitch(VoiceId voice, float pitch) {
    if (voice) Push(Cmd(CommandType::Pitch, voice.value, std::clamp(pitch, 0.0f, kMaxPitch)));
}
void Mixer::SetPan(VoiceId voice, float pan) {
    if (voice) Push(Cmd(CommandType::Pan, voice.value, std::clamp(pan, -1.0f, 1.0f)));
}
void Mixer::SetLoop(VoiceId voice, bool loop) {
    if (voice) Push(Cmd(CommandType::Loop, voice.value, loop ? 1.0f : 0.0f));
}
void Mixer::SetPaused(VoiceId voice, bool paused) {
    if (voice) Push(Cmd(CommandType::Pause, voice.value, paused ? 1.0f : 0.0f));
}

void Mixer::SetMasterVolume(float volume) {
    masterVolume_ = std::max(volume, 0.0f);
    Push(Cmd(CommandType::Master, 0, masterVolume_));
}

bool Mixer::IsPlaying(VoiceId voice) const {
    if (!voice) return false;
    DrainFinished();
    // A voice whose Play command is still queued already counts as playing, because Play adds it
    // to live_ directly.
    for (const LiveVoice& v : live_)
        if (v.id == voice.value) return !v.stopped;
    return false;
}

int Mixer::StartedCount(std::string_view clipName) const {
    for (const auto& [name, count] : started_)
        if (name == clipName) return count;
    return 0;
}

size_t Mixer::PlayingCount() const {
    DrainFinished();
    return static_cast<size_t>(std::count_if(live_.begin(), live_.end(), [](const LiveVoice& v) { return !v.stopped; }));
}

// --- audio thread --------------------------------------------------------------------------

void Mixer::ExchangeWithGame() {
    {
        // Only the swap is done under the lock, so the game thread is never held up while commands
        // are applied.
        std::lock_guard lock(mutex_);
        taken_.swap(pending_);
    }
    for (Command& c : taken_) Apply(c);
    // clear() keeps the capacity, so the swap back next block hands the game thread
    // a vector that needs no allocation.
    taken_.clear();
}

void Mixer::HandBackFinished() {
    if (ended_.empty()) return;
    std::lock_guard lock(mutex_);
    // Called at the end of Process, after the ended voices have dropped their clips; handing ids
    // back earlier could leave the audio thread with the last reference.
    finished_.insert(finished_.end(), ended_.begin(), ended_.end());
    ended_.clear();
}

// Asking for id 0 finds a free slot, which is how Apply places a new voice.
Mixer::Voice* Mixer::FindVoice(uint32_t id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::Finish(Voice& voice) {
    // The id must be saved before the reset below wipes it and frees the slot.
    ended_.push_back(voice.id);
    voice = Voice{};
}

void Mixer::Apply(Command& c) {
    switch (c.type) {
    case CommandType::Play: {
        Voice* slot = FindVoice(0);
        if (!slot) {
            // With every slot taken the new sound is dropped; reporting it as ended lets the game
            // thread remove its entry and see it as not playing.
            ended_.push_back(c.id);
            return;
        }
        Voice& v = *slot;
        v.id = c.id;
        v.clip = std::move(c.clip);
        v.position = 0;
        // Play passes its parameters on unclamped, unlike SetPitch and SetVolume, so the limits
        // are enforced here.
        v.pitch = std::clamp(c.params.pitch, 0.0f, kMaxPitch);
        v.volume = std::max(c.params.volume, 0.0f);
        v.pan = c.params.pan;
        v.loop = c.params.loop;
        v.ignorePause = c.params.ignoreListenerPause;
        // Starting at the target gains skips the ramp, so a sound's attack is not softened.
        PanGains(v.volume, v.pan, v.gainL, v.gainR);
        return;
    }
    case CommandType::StopAll:
        for (Voice& v : voices_)
            if (v.id) v.stopping = true;
        return;
    case CommandType::Master:
        masterTarget_ = c.value;
        return;
    default:
        break;
    }
    Voice* v = FindVoice(c.id);
    // The voice may have ended while the command was queued, and then the command is dropped. Id 0
    // would match a free slot, so it is refused as well.
    if (!v || c.id == 0) return;
    switch (c.type) {
    case CommandType::Stop: v->stopping = true; break;
    case CommandType::Volume: v->volume = c.value; break;
    case CommandType::Pitch: v->pitch = c.value; break;
    case CommandType::Pan: v->pan = c.value; break;
    case CommandType::Loop: v->loop = c.value != 0; break;
    case CommandType::Pause: v->paused = c.value != 0; break;
    default: break;
    }
}

int Mixer::ActiveVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

void Mixer::MixVoice(Voice& v, float* left, float* right, int frames) {
    float targetL = 0, targetR = 0;
    // Stopping or pausing leaves the targets at 0, so the voice fades through the same ramp as a
    // volume change.
    if (!v.stopping && !v.paused) PanGains(v.volume, v.pan, targetL, targetR);
    if (targetL == 0 && targetR == 0 && v.gainL == 0 && v.gainR == 0) {
        if (v.stopping) Finish(v);
        return;  // paused and faded out: frozen in place
    }
    const AudioClip& clip = *v.clip;
    const size_t length = clip.frames();
    const double dlength = static_cast<double>(length);
    const bool stereo = clip.channels() == 2;
    // Clip frames moved per output frame. At pitch 1.5 from 0 the positions are 0, 1.5, 3; the
    // second output is half of frame 1 and half of frame 2.
    const double step = v.pitch;
    double pos = v.position;
    // A clip that does not hold its samples is read for this block only, into the
    // window: from the frame the block starts on to one past the last it reaches.
    const float* d = clip.data();
    const bool windowed = !clip.inMemory();
    const size_t base = static_cast<size_t>(pos);
    if (windowed) {
        // At pitch 1.5 a 512-frame block reads 768 + 3 = 771 frames; the extra ones cover the
        // starting fraction and the neighbour used for interpolation.
        const auto reach = static_cast<size_t>(step * frames) + 3;
        clip.Read(base, std::min(reach, static_cast<size_t>(kWindowFrames)), window_.data());
        d = window_.data();
    }
    // Where frame `index` of the clip lies in d; a window continues past the clip's end
    // from its start, as a loop does.
    const auto slot = [&](size_t index) {
        if (!windowed) return index;
        // For a 1000-frame clip and a block starting at 900, frame 950 lies at 50, and frame 20,
        // reached after the wrap, at 20 + 1000 - 900 = 120.
        return index >= base ? index - base : index + length - base;
    };
    float gl = v.gainL, gr = v.gainR;
    for (int i = 0; i < frames; ++i) {
        gl = Glide(gl, targetL);
        gr = Glide(gr, targetR);
        const size_t i0 = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        // Past the last frame a loop reads its first frame (the seam) and a one-shot
        // reads silence.
        const size_t i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : length);
        // When i1 equals length there is no next frame; k1 is then a placeholder, and the reads
        // below use 0 instead.
        const size_t k0 = slot(i0), k1 = i1 < length ? slot(i1) : 0;
        if (stereo) {
            const float l0 = d[k0 * 2], r0 = d[k0 * 2 + 1];
            const float l1 = i1 < length ? d[k1 * 2] : 0.0f;
            const float r1 = i1 < length ? d[k1 * 2 + 1] : 0.0f;
            left[i] += (l0 + (l1 - l0) * frac) * gl;
            right[i] += (r0 + (r1 - r0) * frac) * gr;
        } else {
            const float s0 = d[k0];
            const float s1 = i1 < length ? d[k1] : 0.0f;
            const float s = s0 + (s1 - s0) * frac;
            left[i] += s * gl;
            right[i] += s * gr;
        }
        pos += step;
        if (pos >= dlength) {
            if (!v.loop) {
                Finish(v);
                // Finish has reset the voice, so returning here keeps the write-back below from
                // touching a freed slot.
                return;
            }
            // fmod rather than one subtraction, since a step can pass a short clip more than once:
            // 7.5 in a 3-frame clip becomes 1.5.
            pos = std::fmod(pos, dlength);
        }
        // Once the fade is complete the position stops moving, so a paused voice resumes from
        // where it fell silent.
        if (gl == 0 && gr == 0 && targetL == 0 && targetR == 0) break;
    }
    v.position = pos;
    v.gainL = gl;
    v.gainR = gr;
    if (v.stopping && gl == 0 && gr == 0) Finish(v);
}

void Mixer::AdvanceVoice(Voice& v, int frames) {
    if (v.stopping) {
        // Nothing is heard in this mode, so a stopped voice ends without a fade.
        Finish(v);
        return;
    }
    if (v.paused) return;
    const double length = static_cast<double>(v.clip->frames());
    v.position += static_cast<double>(v.pitch) * frames;
    if (v.position >= length) {
        if (!v.loop) {
            Finish(v);
            return;
        }
        v.position = std::fmod(v.position, length);
    }
}

void Mixer::Process(float* out, int frames) {
    ExchangeWithGame();
    // Read once, so all blocks of this call agree on whether the game is paused.
    const bool paused = AudioListener::IsPaused();
    const float exemptTarget = masterTarget_ * AudioListener::volume();
    const float target = paused ? 0.0f : exemptTarget;
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlockFrames, frames - done);
        // Paused and already faded: the game's voices neither move nor sound; only the
        // ones exempt from the pause go on.
        const bool frozen = paused && outputGain_ == 0;
        if (!out) {
            for (Voice& v : voices_) {
                if (!v.id) continue;
                if (!frozen || v.ignorePause) {
                    AdvanceVoice(v, n);
                } else if (v.stopping) {
                    Finish(v);
                }
            }
            // Without output there is no glide: the block in which a pause begins still moves the
            // voices, and the next one finds the gain at 0 and freezes them.
            outputGain_ = target;
            exemptGain_ = exemptTarget;
            done += n;
            continue;
        }
        float* o = out + static_cast<size_t>(done) * kChannels;
        std::fill(left_.begin(), left_.begin() + n, 0.0f);
        std::fill(right_.begin(), right_.begin() + n, 0.0f);
        std::fill(exemptLeft_.begin(), exemptLeft_.begin() + n, 0.0f);
        std::fill(exemptRight_.begin(), exemptRight_.begin() + n, 0.0f);
        for (Voice& v : voices_) {
            if (!v.id) continue;
            // Exempt voices are summed apart because their gain ignores the pause while the other
            // sum fades to 0.
            if (v.ignorePause) {
                MixVoice(v, exemptLeft_.data(), exemptRight_.data(), n);
            } else if (!frozen) {
                MixVoice(v, left_.data(), right_.data(), n);
            } else if (v.stopping) {
                // Nothing is heard while frozen, so a voice stopped meanwhile needs no fade.
                Finish(v);
            }
        }
        // The output gains glide across the block: a pause fades out instead of cutting.
        const float from = outputGain_, exemptFrom = exemptGain_;
        // From 1.0 to 0 over 512 frames the gain falls by 1/512 a frame and arrives on the last
        // one, since the step counts from 1.
        const float slope = (target - from) / static_cast<float>(n);
        const float exemptSlope = (exemptTarget - exemptFrom) / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float step = static_cast<float>(i + 1);
            const float g = from + slope * step;
            const float e = exemptFrom + exemptSlope * step;
            // Limiting comes after both sums are added, so it acts on the total that is actually
            // heard.
            o[i * 2] = SoftLimit(left_[i] * g + exemptLeft_[i] * e);
            o[i * 2 + 1] = SoftLimit(right_[i] * g + exemptRight_[i] * e);
        }
        // Assigned rather than taken from the last step, as rounding could leave a tiny remainder
        // and the test for a frozen block needs exactly 0.
        outputGain_ = target;
        exemptGain_ = exemptTarget;
        done += n;
    }
    HandBackFinished();
}

void Mixer::Render(float* interleavedStereo, int frames) { Process(interleavedStereo, frames); }
// The null buffer selects the path that only moves positions and ends voices, so commands and
// finished ids flow as they do with Render.
void Mixer::Advance(int frames) { Process(nullptr, frames); }

}  // namespace platform
