#include "platform/audio/MusicSynth.h"

#include "platform/audio/Biquad.h"
#include "platform/audio/SynthRandom.h"
#include "platform/audio/SynthTools.h"
#include "platform/audio/Wavetable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace platform {
namespace {

using namespace synth;

// 100 beats a minute: a sixteenth is 0.15 s, exactly 6615 frames, so every note of
// the 32 bars starts on a whole frame and the loop is a whole number of bars.
constexpr long long kStep = 6615;
constexpr int kStepsPerBar = 16;
constexpr long long kBarFrames = kStep * kStepsPerBar;
constexpr float kStepSeconds = 0.15f;

float T(size_t n) { return static_cast<float>(n) / kRate; }

// An oscillator with a 32-bit fixed-point phase: the wrap at one cycle is the integer
// overflow, so there is no branch, and the top 11 bits index the table directly.
struct Osc {
    uint32_t phase = 0;
    uint32_t inc = 0;
    explicit Osc(float hz, float startPhase = 0)
        : phase(static_cast<uint32_t>(startPhase * 4294967296.0)),
          inc(static_cast<uint32_t>(static_cast<double>(hz) / kRate * 4294967296.0)) {}
    float Unit() const { return static_cast<float>(phase) * (1.0f / 4294967296.0f); }
    float Next(const Wavetable& table) {
        const float s = table.AtUnit(Unit());
        phase += inc;
        return s;
    }
};

enum Chord { kC, kAm, kF, kG, kDm, kEm };

struct ChordShape {
    std::array<int, 4> pad;  // voicing around middle C
    int root;                // bass root, C2..A2
};

// Voiced so that neighbouring chords share or step between notes.
constexpr ChordShape kChords[] = {
    {{60, 64, 67, 71}, 36},  // Cmaj7
    {{57, 60, 64, 67}, 45},  // Am7
    {{57, 60, 65, 69}, 41},  // F
    {{59, 62, 64, 67}, 43},  // G6
    {{57, 60, 62, 65}, 38},  // Dm7
    {{55, 59, 64, 67}, 40},  // Em
};

// Bar by bar: the opening, the tune, the tune again over the opening chords, the bridge.
constexpr Chord kProgression[MusicSynth::kBars] = {
    kC, kAm, kF, kG, kC, kAm, kDm, kG,  //
    kC, kEm, kF, kC, kAm, kEm, kF, kG,  //
    kC, kAm, kF, kG, kC, kAm, kDm, kG,  //
    kF, kG, kEm, kAm, kDm, kG, kC, kG,  //
};

enum Section { kOpening, kTune, kTuneAgain, kBridge };
Section SectionOf(int bar) { return static_cast<Section>(bar / 8); }

struct MelodyNote {
    int bar, step, length, midi;  // step and length in sixteenths
};

// The tune (over the second section's chords).
constexpr MelodyNote kTuneNotes[] = {
    {0, 0, 4, 76}, {0, 4, 2, 74}, {0, 6, 2, 72}, {0, 8, 8, 67},                   //
    {1, 0, 4, 71}, {1, 4, 2, 72}, {1, 6, 2, 71}, {1, 8, 4, 67}, {1, 12, 4, 64},   //
    {2, 0, 4, 69}, {2, 4, 4, 72}, {2, 8, 6, 77}, {2, 14, 2, 76},                  //
    {3, 0, 6, 76}, {3, 6, 2, 74}, {3, 8, 8, 72},                                  //
    {4, 0, 2, 72}, {4, 2, 2, 74}, {4, 4, 4, 76}, {4, 8, 4, 69}, {4, 12, 4, 72},   //
    {5, 0, 8, 71}, {5, 8, 4, 67}, {5, 12, 4, 71},                                 //
    {6, 0, 4, 69}, {6, 4, 2, 72}, {6, 6, 2, 69}, {6, 8, 4, 65}, {6, 12, 4, 69},   //
    {7, 0, 12, 67}, {7, 12, 2, 74}, {7, 14, 2, 71},                               //
};

// Its variation over the opening chords: the same rhythms turned the other way up.
constexpr MelodyNote kTuneAgainNotes[] = {
    {0, 0, 2, 67}, {0, 2, 2, 72}, {0, 4, 4, 76}, {0, 8, 2, 74}, {0, 10, 2, 72}, {0, 12, 4, 74},  //
    {1, 0, 8, 76}, {1, 8, 4, 72}, {1, 12, 4, 69},                                                //
    {2, 0, 2, 69}, {2, 2, 2, 72}, {2, 4, 4, 77}, {2, 8, 4, 76}, {2, 12, 4, 72},                  //
    {3, 0, 12, 74}, {3, 12, 4, 71},                                                              //
    {4, 0, 4, 72}, {4, 4, 4, 76}, {4, 8, 4, 79}, {4, 12, 4, 76},                                 //
    {5, 0, 6, 76}, {5, 6, 2, 74}, {5, 8, 4, 72}, {5, 12, 4, 69},                                 //
    {6, 0, 4, 74}, {6, 4, 2, 72}, {6, 6, 2, 69}, {6, 8, 4, 65}, {6, 12, 4, 69},                  //
    {7, 0, 8, 71}, {7, 8, 6, 74},                                                                //
};

// The bridge: longer notes, higher, coming home on the dominant.
constexpr MelodyNote kBridgeNotes[] = {
    {0, 0, 8, 72}, {0, 8, 8, 69},                  //
    {1, 0, 8, 71}, {1, 8, 8, 74},                  //
    {2, 0, 12, 76}, {2, 12, 4, 74},                //
    {3, 0, 16, 72},                                //
    {4, 0, 4, 74}, {4, 4, 4, 77}, {4, 8, 8, 81},   //
    {5, 0, 6, 79}, {5, 6, 2, 77}, {5, 8, 8, 74},   //
    {6, 0, 8, 76}, {6, 8, 4, 79}, {6, 12, 4, 76},  //
    {7, 0, 16, 74},                                //
};

// A scale neighbour of `target` on the side `from` lies: how the bass walks into the
// next chord.
int Approach(int from, int target) {
    static constexpr bool kInScale[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
    const int dir = from < target ? -1 : 1;
    int n = target + dir;
    if (!kInScale[((n % 12) + 12) % 12]) n += dir;
    return n;
}

// One note, drum hit or chord of the song: where it starts in the loop, how long it
// runs and at what gain on each side. The song is these, in the order they were
// placed; every frame is their sum in that order, so a block made while the music plays
// is bit for bit what the whole song made at once would hold.
struct Placement {
    const float* left = nullptr;   // the note's samples; null for a pad chord
    const float* right = nullptr;  // null: a mono note, heard on both sides
    size_t count = 0;
    size_t at = 0;  // first frame, within the loop
    float gainL = 0, gainR = 0;
    int chord = -1;  // a pad: made as it plays (see PadVoices)
    // A mono note may be held in two pieces: its frames from `split` on are `rest`'s
    // (a sustained note borrows its pitch's longest note up to its own release).
    size_t split = SIZE_MAX;
    const float* rest = nullptr;
};

// A note as the instruments hold it: `head` whole, or, with `rest`, the frames of
// `head` before `split` and then those of `rest`.
struct NoteRef {
    const std::vector<float>* head = nullptr;
    size_t split = 0;
    const std::vector<float>* rest = nullptr;
};

class Score {
public:
    explicit Score(size_t frames) : frames_(frames), rng_(1000) {}

    void Place(const std::vector<float>& note, long long at, float gain, float pan) {
        Add({note.data(), nullptr, note.size(), 0, gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)},
            at);
    }
    void Place(const NoteRef& note, long long at, float gain, float pan) {
        if (!note.rest) return Place(*note.head, at, gain, pan);
        Add({note.head->data(), nullptr, note.split + note.rest->size(), 0, gain * std::min(1.0f, 1.0f - pan),
             gain * std::min(1.0f, 1.0f + pan), -1, note.split, note.rest->data()},
            at);
    }
    void PlacePad(Chord chord, size_t count, long long at, float gain) {
        Add({nullptr, nullptr, count, 0, gain, gain, chord}, at);
    }
    // A couple of milliseconds either way, so the beat breathes.
    long long Jitter(float ms) { return static_cast<long long>(rng_.Bipolar() * ms * 0.001f * kRate); }
    float Vary(float amount) { return 1.0f + amount * rng_.Bipolar(); }

    size_t frames() const { return frames_; }
    const std::vector<Placement>& placements() const { return placements_; }

private:
    // Whatever runs past the end comes round to the start: the loop has no seam.
    void Add(Placement p, long long at) {
        const long long size = static_cast<long long>(frames_);
        at %= size;
        if (at < 0) at += size;
        p.at = static_cast<size_t>(at);
        p.count = std::min(p.count, frames_);
        placements_.push_back(p);
    }

    size_t frames_;
    std::vector<Placement> placements_;
    SynthRandom rng_;
};

// --- instruments ----------------------------------------------------------------------------

class Instruments {
public:
    Instruments() : bassTable_({1.0f, 0.35f, 0.15f, 0.05f}), leadTable_({1.0f, 0.3f, 0.12f, 0.05f}) {}

    // A sustained note does not depend on its length until its release, so each pitch
    // of the bass and of the lead is held once, as its longest note, and a shorter
    // note of that pitch keeps only its own release and borrows the rest. Expect
    // says which lengths the song will ask for before it asks for the first.
    enum Voice { kBassVoice, kLeadVoice };
    void Expect(Voice voice, int midi, int steps) {
        int& longest = longest_[voice][midi];
        longest = std::max(longest, steps);
    }

    // Round and warm: four harmonics, a pluck that settles to a hum.
    NoteRef Bass(int midi, int steps) {
        return Shared(kBassVoice, midi, steps, BassHold(steps), [&](int s) { return MakeBass(midi, s); });
    }

    // Electric piano: 1:1 FM whose brightness falls away quickly.
    const std::vector<float>& Piano(int midi, int steps) {
        return Cached(piano_, midi, steps, [&] {
            const size_t hold = Frames(steps * kStepSeconds), n = hold + Frames(0.12f);
            const size_t attack = Frames(0.002);
            std::vector<float> out(n);
            const Wavetable& sine = Wavetable::Sine();
            Osc osc(MidiHz(static_cast<float>(midi)));
            const float indexFall = DecayFactor(0.1f), fall = DecayFactor(0.5f), release = DecayFactor(0.03f);
            float index = 1.4f, env = 1.0f;
            for (size_t i = 0; i < n; ++i) {
                // Modulator and carrier share the phase (1:1); the index is in cycles.
                const float phase = osc.Unit();
                float p = phase + (index + 0.2f) * (1.0f / kTwoPi) * sine.AtUnit(phase);
                p -= static_cast<float>(static_cast<int>(p + 1.0f) - 1);
                out[i] = env * std::min(1.0f, static_cast<float>(i) / attack) * sine.AtUnit(p);
                osc.phase += osc.inc;
                index *= indexFall;
                env *= i < hold ? fall : fall * release;
            }
            FadeOut(out, Frames(0.02));
            return out;
        });
    }

    // The tune's voice: a soft, ocarina-like tone with a small electric-piano tine at
    // the start of each note and a vibrato that grows on long notes.
    NoteRef Lead(int midi, int steps) {
        return Shared(kLeadVoice, midi, steps, LeadHold(steps), [&](int s) { return MakeLead(midi, s); });
    }

    // Drums, one of each, made once.
    const std::vector<float>& Kick() {
        if (kick_.empty()) {
            const size_t n = Frames(0.35);
            kick_.resize(n);
            float phase = 0;
            for (size_t i = 0; i < n; ++i) {
                const float t = T(i);
                phase += (48.0f + 100.0f * std::exp(-t / 0.03f)) / kRate;
                if (phase >= 1.0f) phase -= 1.0f;
                kick_[i] = Wavetable::Sine().AtUnit(phase) * std::exp(-t / 0.13f) * std::min(1.0f, t / 0.0015f);
            }
            FadeOut(kick_, Frames(0.05));
        }
        return kick_;
    }

    const std::vector<float>& Hat(bool open) {
        std::vector<float>& h = open ? openHat_ : hat_;
        if (h.empty()) {
            const float tau = open ? 0.12f : 0.022f;
            h = WhiteNoise(Frames(tau * 5), open ? 1101 : 1100);
            Filter(h, Biquad::HighPass(7000.0f));
            Filter(h, Biquad::HighPass(7000.0f));
            for (size_t i = 0; i < h.size(); ++i) h[i] *= std::exp(-T(i) / tau);
            FadeOut(h, Frames(0.01));
        }
        return h;
    }

    // A soft rim knock: a short tone and a breath of band-passed noise.
    const std::vector<float>& Rim() {
        if (rim_.empty()) {
            rim_ = WhiteNoise(Frames(0.2), 1102);
            Filter(rim_, Biquad::BandPass(1800.0f, 1.0f));
            float phase = 0;
            for (size_t i = 0; i < rim_.size(); ++i) {
                const float t = T(i);
                phase += 330.0f / kRate;
                if (phase >= 1.0f) phase -= 1.0f;
                rim_[i] = 1.5f * rim_[i] * std::exp(-t / 0.045f) +
                          0.6f * Wavetable::Sine().AtUnit(phase) * std::exp(-t / 0.025f);
            }
            FadeOut(rim_, Frames(0.02));
        }
        return rim_;
    }

    const std::vector<float>& Shaker() {
        if (shaker_.empty()) {
            shaker_ = WhiteNoise(Frames(0.08), 1103);
            Filter(shaker_, Biquad::BandPass(5500.0f, 1.2f));
            for (size_t i = 0; i < shaker_.size(); ++i) {
                const float t = T(i);
                shaker_[i] *= std::min(1.0f, t / 0.008f) * std::exp(-t / 0.02f);
            }
            FadeOut(shaker_, Frames(0.01));
        }
        return shaker_;
    }

private:
    template <class Make>
    NoteRef Shared(Voice voice, int midi, int steps, size_t hold, Make&& make) {
        const auto known = longest_[voice].find(midi);
        const int longest = known == longest_[voice].end() ? steps : std::max(known->second, steps);
        const std::vector<float>& whole = Cached(whole_[voice], midi, longest, [&] { return make(longest); });
        if (steps == longest) return {&whole};
        const std::vector<float>& release = Cached(release_[voice], midi, steps, [&] {
            const std::vector<float> note = make(steps);
            return std::vector<float>(note.begin() + static_cast<std::ptrdiff_t>(hold), note.end());
        });
        return {&whole, hold, &release};
    }

    static size_t BassHold(int steps) { return Frames(steps * kStepSeconds * 0.92f); }
    std::vector<float> MakeBass(int midi, int steps) const {
        const size_t hold = BassHold(steps), n = hold + Frames(0.09f);
        const size_t attack = Frames(0.004);
        std::vector<float> out(n);
        Osc osc(MidiHz(static_cast<float>(midi)));
        Osc second(MidiHz(static_cast<float>(midi)) * 2.0f);
        const float pluckFall = DecayFactor(0.15f), brightFall = DecayFactor(0.05f), release = DecayFactor(0.025f);
        float pluck = 0.45f, bright = 0.25f, tail = 1.0f;
        for (size_t i = 0; i < n; ++i) {
            const float env = std::min(1.0f, static_cast<float>(i) / attack) * (0.55f + pluck) * tail;
            out[i] = env * osc.Next(bassTable_);
            pluck *= pluckFall;
            if (i >= hold) tail *= release;
        }
        // The pluck's brightness: an octave partial gone within half a second.
        const size_t brightFrames = std::min(n, Frames(0.4f));
        tail = 1.0f;
        pluck = 0.45f;
        for (size_t i = 0; i < brightFrames; ++i) {
            const float env = std::min(1.0f, static_cast<float>(i) / attack) * (0.55f + pluck) * tail;
            out[i] += env * bright * second.Next(Wavetable::Sine());
            pluck *= pluckFall;
            bright *= brightFall;
            if (i >= hold) tail *= release;
        }
        return out;
    }

    static size_t LeadHold(int steps) { return Frames(steps * kStepSeconds * 0.95f); }
    std::vector<float> MakeLead(int midi, int steps) const {
        const size_t hold = LeadHold(steps), n = hold + Frames(0.3f);
        const size_t attack = Frames(0.025), vibratoFrom = Frames(0.25), vibratoFull = Frames(0.3);
        std::vector<float> out(n);
        const float hz = MidiHz(static_cast<float>(midi));
        const Wavetable& sine = Wavetable::Sine();
        Osc vibrato(5.0f), tine(hz * 4.0f);
        const double inc = static_cast<double>(hz) / kRate * 4294967296.0;
        const size_t tineFrames = std::min(n, Frames(0.35f));  // by then the tine has died away
        uint32_t phase = 0, step = 0;
        const float decayFall = DecayFactor(0.2f), tineFall = DecayFactor(0.04f), release = DecayFactor(0.07f);
        float decay = 0.25f, click = 0.25f, tail = 1.0f;
        for (size_t i = 0; i < n; ++i) {
            // The vibrato moves slowly: a new phase step every 32 samples is plenty.
            if (i % 32 == 0) {
                const float depth =
                    i < vibratoFrom ? 0.0f : 0.004f * std::min(1.0f, static_cast<float>(i - vibratoFrom) / vibratoFull);
                step = static_cast<uint32_t>(static_cast<int64_t>(inc * (1.0f + depth * vibrato.Next(sine))));
                vibrato.phase += vibrato.inc * 31;
            }
            phase += step;
            const float env = std::min(1.0f, static_cast<float>(i) / attack) * (0.75f + decay) * tail;
            out[i] = env * leadTable_.AtUnit(static_cast<float>(phase) * (1.0f / 4294967296.0f));
            decay *= decayFall;
            if (i >= hold) tail *= release;
        }
        for (size_t i = 0; i < tineFrames; ++i) {
            out[i] += click * std::min(1.0f, static_cast<float>(i) / 44.0f) * tine.Next(sine);
            click *= tineFall;
        }
        FadeOut(out, Frames(0.03));
        return out;
    }

    using NoteCache = std::map<std::pair<int, int>, std::vector<float>>;
    template <class Make>
    const std::vector<float>& Cached(NoteCache& cache, int midi, int steps, Make&& make) {
        auto key = std::make_pair(midi, steps);
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, make()).first;
        return it->second;
    }

    Wavetable bassTable_, leadTable_;
    NoteCache piano_;
    std::array<NoteCache, 2> whole_, release_;  // by Voice
    std::array<std::map<int, int>, 2> longest_;
    std::vector<float> kick_, hat_, openHat_, rim_, shaker_;
};

// The pads: a bar-long chord of two slightly detuned voices a note, one leaning left
// and one right, swelling in and fading into the next bar. Held whole, the six chords
// would take 17 MB, so each sample is made when it is played: an oscillator's phase at
// any frame is its start plus frame times step (the fixed-point wrap makes that exact),
// and the swell, the release and the fade-out are tables shared by every note. Each
// value comes out exactly as running the oscillators from the start would make it.
class PadVoices {
public:
    PadVoices() : table_({1.0f, 0.45f, 0.22f, 0.1f, 0.05f, 0.02f}) {
        swell_.resize(Frames(0.5f));
        for (size_t i = 0; i < swell_.size(); ++i)
            swell_[i] = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(swell_.size()));
        release_.resize(length() - kHold);
        const float fall = DecayFactor(0.25f);
        float tail = 1.0f;
        for (float& r : release_) {
            r = tail;
            tail *= fall;
        }
        // The same curve FadeOut lays over the last tenth of a second.
        fade_.assign(Frames(0.1), 1.0f);
        FadeOut(fade_, fade_.size());
        for (const ChordShape& chord : kChords)
            for (int midi : chord.pad) notes_.try_emplace(midi, NoteVoices(midi));
    }

    static size_t length() { return kHold + Frames(0.6f); }

    // Adds frames [from, from + count) of the chord into interleaved stereo `out`.
    void Add(Chord chord, size_t from, size_t count, float gainL, float gainR, float* out) const {
        const std::array<int, 4>& shape = kChords[chord].pad;
        std::array<const Voices*, 4> voices{};
        for (size_t k = 0; k < shape.size(); ++k) voices[k] = &notes_.at(shape[k]);
        for (size_t i = from; i < from + count; ++i, out += 2) {
            const float env = Envelope(i);
            float l = 0.0f, r = 0.0f;
            for (const Voices* v : voices) {
                const float a = Voice(env, v->phaseA + static_cast<uint32_t>(i) * v->stepA, i);
                const float b = Voice(env, v->phaseB + static_cast<uint32_t>(i) * v->stepB, i);
                l += a + 0.4f * b;
                r += 0.4f * a + b;
            }
            out[0] += l * gainL;
            out[1] += r * gainR;
        }
    }

private:
    static constexpr size_t kHold = static_cast<size_t>(kBarFrames);
    struct Voices {
        uint32_t phaseA, stepA, phaseB, stepB;
    };

    // Each note starts its voices at its own phases, so chords do not all begin with
    // the same waveform peak.
    static Voices NoteVoices(int midi) {
        const float hz = MidiHz(static_cast<float>(midi));
        const float start = static_cast<float>(midi % 7) / 7.0f;
        const Osc a(hz * 1.0029f, start), b(hz * 0.9971f, start + 0.4f);
        return {a.phase, a.inc, b.phase, b.inc};
    }

    float Envelope(size_t i) const {
        if (i < swell_.size()) return swell_[i];
        return i <= kHold ? 1.0f : release_[i - kHold];
    }

    float Voice(float env, uint32_t phase, size_t i) const {
        const float s = env * table_.AtUnit(static_cast<float>(phase) * (1.0f / 4294967296.0f));
        const size_t fadeFrom = length() - fade_.size();
        return i < fadeFrom ? s : s * fade_[i - fadeFrom];
    }

    Wavetable table_;
    std::vector<float> swell_, release_, fade_;
    std::map<int, Voices> notes_;
};

// --- parts ----------------------------------------------------------------------------------

long long At(int bar, int step) { return bar * kBarFrames + step * kStep; }

void Pads(Score& song) {
    for (int bar = 0; bar < MusicSynth::kBars; ++bar) {
        const float level = SectionOf(bar) == kBridge ? 0.065f : 0.052f;
        song.PlacePad(kProgression[bar], PadVoices::length(), At(bar, 0), level);
    }
}

void Bass(Score& song, Instruments& ins) {
    struct Hit {
        int step, steps, interval;  // interval 99: walk into the next chord
    };
    static constexpr Hit kSimple[] = {{0, 8, 0}, {8, 6, 7}, {14, 2, 99}};
    static constexpr Hit kGroove[] = {{0, 5, 0}, {6, 2, 0}, {8, 4, 7}, {12, 2, 12}, {14, 2, 99}};
    static constexpr Hit kHalf[] = {{0, 12, 0}, {12, 4, 7}};
    struct Note {
        int bar, step, steps, midi;
    };
    std::vector<Note> notes;
    for (int bar = 0; bar < MusicSynth::kBars; ++bar) {
        const int root = kChords[kProgression[bar]].root;
        const int next = kChords[kProgression[(bar + 1) % MusicSynth::kBars]].root;
        const Section s = SectionOf(bar);
        std::span<const Hit> hits = kGroove;
        if (s == kOpening && bar < 4)
            hits = kSimple;
        else if (s == kBridge)
            hits = kHalf;
        for (const Hit& hit : hits)
            notes.push_back({bar, hit.step, hit.steps, hit.interval == 99 ? Approach(root, next) : root + hit.interval});
    }
    for (const Note& n : notes) ins.Expect(Instruments::kBassVoice, n.midi, n.steps);
    for (const Note& n : notes) {
        const float accent = n.step == 0 ? 1.0f : 0.8f;
        const float gain = 0.25f * accent * song.Vary(0.05f);  // drawn before the jitter, as it always was
        song.Place(ins.Bass(n.midi, n.steps), At(n.bar, n.step) + song.Jitter(1.5f), gain, 0.0f);
    }
}

void Arpeggio(Score& song, Instruments& ins) {
    static constexpr int kUp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    static constexpr int kTurn[8] = {0, 2, 1, 3, 0, 2, 3, 1};
    for (int bar = 0; bar < MusicSynth::kBars; ++bar) {
        const Section s = SectionOf(bar);
        if (s == kBridge || (s == kOpening && bar < 4)) continue;
        const auto& pad = kChords[kProgression[bar]].pad;
        const int* pattern = s == kTune ? kTurn : kUp;
        const float level = s == kOpening ? 0.14f : 0.17f;
        for (int e = 0; e < 8; ++e) {
            const int midi = pad[static_cast<size_t>(pattern[e])] + 12;
            const float accent = e % 2 == 0 ? 1.0f : 0.75f;
            const float pan = -0.35f + 0.1f * static_cast<float>(pattern[e]);
            song.Place(ins.Piano(midi, 2), At(bar, e * 2) + song.Jitter(2.0f), level * accent * song.Vary(0.1f), pan);
        }
    }
}

// The bridge's bells: one chord tone high up on the first beat of each bar.
void BridgeBells(Score& song, Instruments& ins) {
    for (int bar = 24; bar < 32; ++bar) {
        const auto& pad = kChords[kProgression[bar]].pad;
        song.Place(ins.Piano(pad[2] + 24, 6), At(bar, 0), 0.09f, 0.4f);
        song.Place(ins.Piano(pad[3] + 12, 4), At(bar, 10), 0.07f, -0.4f);
    }
}

template <size_t N>
void Tune(Score& song, Instruments& ins, const MelodyNote (&notes)[N], int firstBar, float level) {
    // A dotted-eighth echo on the other side, quieter and once only, gives it air.
    constexpr long long kEcho = 3 * kStep;
    for (const MelodyNote& m : notes) {
        const NoteRef note = ins.Lead(m.midi, m.length);
        const long long at = At(firstBar + m.bar, m.step) + song.Jitter(2.0f);
        const float gain = level * (m.step % 4 == 0 ? 1.0f : 0.85f) * song.Vary(0.05f);
        song.Place(note, at, gain, 0.15f);
        song.Place(note, at + kEcho, gain * 0.25f, -0.5f);
    }
}

void Drums(Score& song, Instruments& ins) {
    for (int bar = 0; bar < MusicSynth::kBars; ++bar) {
        const Section s = SectionOf(bar);
        const int inSection = bar % 8;
        const bool lastOfFour = inSection % 4 == 3;
        // Kick: beat one always, beat three once the opening has got going.
        const float kick = 0.42f;
        song.Place(ins.Kick(), At(bar, 0), kick, 0.0f);
        if (s != kBridge && !(s == kOpening && inSection < 4)) song.Place(ins.Kick(), At(bar, 8), kick * 0.85f, 0.0f);
        if ((s == kTune || s == kTuneAgain) && inSection % 2 == 1) song.Place(ins.Kick(), At(bar, 10), kick * 0.6f, 0.0f);
        if (s == kBridge && inSection == 7) song.Place(ins.Kick(), At(bar, 8), kick * 0.8f, 0.0f);

        // Rim on two and four in the tune; on four only in the bridge, with a small
        // build into the top of the loop.
        if (s == kTune || s == kTuneAgain) {
            song.Place(ins.Rim(), At(bar, 4) + song.Jitter(1.5f), 0.16f * song.Vary(0.08f), -0.1f);
            song.Place(ins.Rim(), At(bar, 12) + song.Jitter(1.5f), 0.16f * song.Vary(0.08f), -0.1f);
        } else if (s == kBridge) {
            song.Place(ins.Rim(), At(bar, 12), 0.12f, -0.1f);
            if (inSection == 7)
                for (int k = 13; k < 16; ++k) song.Place(ins.Rim(), At(bar, k), 0.06f + 0.03f * (k - 12), -0.1f);
        }

        // Hats: eighths with the off-beats leaning, opening up at the end of a phrase;
        // in the bridge only the off-beat quarters.
        for (int step = 0; step < 16; step += 2) {
            const bool off = step % 4 == 2;
            if (s == kBridge && !off) continue;
            if (lastOfFour && step == 14 && s != kBridge) {
                song.Place(ins.Hat(true), At(bar, step), 0.05f, 0.3f);
                continue;
            }
            const float level = (off ? 0.075f : 0.05f) * (s == kOpening && inSection < 4 ? 0.7f : 1.0f);
            song.Place(ins.Hat(false), At(bar, step) + song.Jitter(2.0f), level * song.Vary(0.15f), 0.3f);
        }

        // A shaker in sixteenths where the tune comes back and under the bridge.
        if (s == kTuneAgain || s == kBridge || (s == kOpening && inSection >= 4)) {
            for (int step = 0; step < 16; ++step) {
                const float level = (step % 2 == 1 ? 0.04f : 0.025f) * song.Vary(0.2f);
                song.Place(ins.Shaker(), At(bar, step) + song.Jitter(3.0f), level, -0.45f);
            }
        }
    }
}

// The song as the audio thread hears it: the score, the notes it places, and the
// master gain. Everything is made before the first Read, and Read only reads them.
class MusicStream final : public ClipStream {
public:
    explicit MusicStream(float gain) : song_(static_cast<size_t>(MusicSynth::kBars * kBarFrames)), gain_(gain) {
        Pads(song_);
        Bass(song_, ins_);
        Arpeggio(song_, ins_);
        BridgeBells(song_, ins_);
        for (const auto& part : {std::span<const MelodyNote>(kTuneNotes), std::span<const MelodyNote>(kTuneAgainNotes),
                                 std::span<const MelodyNote>(kBridgeNotes)})
            for (const MelodyNote& m : part) ins_.Expect(Instruments::kLeadVoice, m.midi, m.length);
        Tune(song_, ins_, kTuneNotes, 8, 0.23f);
        Tune(song_, ins_, kTuneAgainNotes, 16, 0.23f);
        Tune(song_, ins_, kBridgeNotes, 24, 0.2f);
        Drums(song_, ins_);
    }

    size_t frames() const { return song_.frames(); }

    void Read(size_t first, size_t count, float* out) const override {
        std::fill(out, out + count * 2, 0.0f);
        // The range in pieces that do not cross the loop's end.
        while (count > 0) {
            first %= song_.frames();
            const size_t run = std::min(count, song_.frames() - first);
            Mix(first, first + run, out);
            out += run * 2;
            count -= run;
            first += run;
        }
    }

private:
    // Frames [begin, end) of the loop into out, every placement in the order it was
    // placed, a placement that runs past the loop's end in two parts.
    void Mix(size_t begin, size_t end, float* out) const {
        const size_t size = song_.frames();
        for (const Placement& p : song_.placements()) {
            const size_t firstEnd = std::min(size, p.at + p.count);
            AddPart(p, p.at, firstEnd, 0, begin, end, out);
            if (p.at + p.count > size) AddPart(p, 0, p.at + p.count - size, size - p.at, begin, end, out);
        }
        for (size_t i = 0; i < (end - begin) * 2; ++i) out[i] *= gain_;
    }

    // The part of a placement that lies on loop frames [from, to), its note's frame
    // `offset` falling on `from`, clipped to the frames being made.
    void AddPart(const Placement& p, size_t from, size_t to, size_t offset, size_t begin, size_t end, float* out) const {
        const size_t lo = std::max(from, begin), hi = std::min(to, end);
        if (lo >= hi) return;
        const size_t note = offset + (lo - from), count = hi - lo;
        float* __restrict d = out + (lo - begin) * 2;
        if (p.chord >= 0) {
            pads_.Add(static_cast<Chord>(p.chord), note, count, p.gainL, p.gainR, d);
            return;
        }
        if (p.rest) {
            const size_t head = note < p.split ? std::min(count, p.split - note) : 0;
            AddFrames(p.left + note, p.left + note, head, p.gainL, p.gainR, d);
            if (head == count) return;
            const size_t from = note + head - p.split;
            AddFrames(p.rest + from, p.rest + from, count - head, p.gainL, p.gainR, d + head * 2);
            return;
        }
        AddFrames(p.left + note, (p.right ? p.right : p.left) + note, count, p.gainL, p.gainR, d);
    }

    static void AddFrames(const float* __restrict a, const float* __restrict b, size_t count, float gainL, float gainR,
                          float* __restrict d) {
        for (size_t i = 0; i < count; ++i) {
            d[i * 2] += a[i] * gainL;
            d[i * 2 + 1] += b[i] * gainR;
        }
    }

    Instruments ins_;
    PadVoices pads_;
    Score song_;
    float gain_;
};

}  // namespace

ClipPtr MusicSynth::Render(std::string name) {
    auto stream = std::make_shared<const MusicStream>(kMasterGain);
    const size_t frames = stream->frames();
    return std::make_shared<const AudioClip>(std::move(name), 2, frames, std::move(stream));
}

float MusicSynth::MeasureMasterGain() {
    const MusicStream song(1.0f);
    std::vector<float> out(song.frames() * 2);
    song.Read(0, song.frames(), out.data());
    // -18 dBFS RMS over both sides, unless that would push a peak past -3 dBFS.
    // Eight running sums and peaks side by side: one alone would wait on itself every
    // sample, eight let the additions overlap (and vectorize).
    constexpr size_t kLanes = 8;
    double sum = 0;
    float peak = 0;
    for (size_t begin = 0; begin < out.size(); begin += 4096) {
        const size_t end = std::min(out.size(), begin + 4096);
        float partial[kLanes] = {}, top[kLanes] = {};
        size_t i = begin;
        for (; i + kLanes <= end; i += kLanes)
            for (size_t k = 0; k < kLanes; ++k) {
                const float x = out[i + k];
                partial[k] += x * x;
                top[k] = std::max(top[k], std::fabs(x));
            }
        for (; i < end; ++i) {
            partial[0] += out[i] * out[i];
            top[0] = std::max(top[0], std::fabs(out[i]));
        }
        for (size_t k = 0; k < kLanes; ++k) {
            sum += partial[k];
            peak = std::max(peak, top[k]);
        }
    }
    const float rms = static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
    return rms > 0 ? std::min(0.1259f / rms, 0.7f / peak) : 1.0f;
}

}  // namespace platform
