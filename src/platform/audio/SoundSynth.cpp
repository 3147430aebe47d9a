#include "platform/audio/SoundSynth.h"

#include "platform/audio/Biquad.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SynthRandom.h"
#include "platform/audio/SynthTools.h"
#include "platform/audio/Wavetable.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {
namespace {

using namespace synth;

// Seconds of sample n.
float T(size_t n) { return static_cast<float>(n) / kRate; }

// Phase in cycles of a steady tone at sample n, computed from n directly so that a
// tone with a whole number of cycles in a loop ends exactly where it began.
double Cycles(size_t n, double hz) { return static_cast<double>(n) * hz / kRate; }

const Wavetable& gSine = Wavetable::Sine();
float Sin(double cycles) { return gSine.At(cycles); }

// --- engines ------------------------------------------------------------------------------

struct EngineVoice {
    std::string name;
    uint64_t seed;
    float firingHz;         // combustion pulses a second at pitch 1
    float seconds;          // loop length; firingHz / 2 * seconds must be whole
    int harmonics;          // partials of the half-order fundamental (firingHz / 2)
    float rolloff;          // partial of order o (in firings) falls as 1 / o^rolloff ...
    float peakOrder;        // ... lifted around this order, where the engine's growl sits,
    float fundamental;      // with the first order held back so small speakers carry it
    float halfOrder;        // level of the odd half orders: the uneven "lope" of a real engine
    float bodyHz, body2Hz;  // exhaust resonances the pulses ring
    float noiseHz;          // breath noise low-pass
    float humLevel, pulseLevel, noiseLevel, knockLevel;
    float knockHz;          // diesel clatter band
};

ClipPtr Engine(const EngineVoice& e) {
    const size_t n = Frames(e.seconds);
    SynthRandom rng(e.seed);
    const double base = e.firingHz * 0.5;

    // Layer 1: steady harmonic hum, all partials in one table.
    std::vector<float> amps(static_cast<size_t>(e.harmonics)), phases(amps.size());
    for (int k = 1; k <= e.harmonics; ++k) {
        const float order = static_cast<float>(k) * 0.5f;  // in multiples of the firing rate
        const float lift = (order - e.peakOrder) / 2.0f;
        float a = (0.35f + 1.2f * std::exp(-lift * lift)) / std::pow(std::max(order, 1.0f), e.rolloff);
        if (k == 2) a *= e.fundamental;
        if (k % 2 == 1) a *= e.halfOrder;
        if (base * k < 25.0) a = 0;  // below hearing even at pitch 1: only costs headroom
        if (k == 4) a *= 1.3f;  // the second firing order carries a four-stroke's growl
        amps[static_cast<size_t>(k - 1)] = a;
        phases[static_cast<size_t>(k - 1)] = rng.Range(0, kTwoPi);
    }
    const Wavetable humTable(amps.data(), e.harmonics, phases.data());
    std::vector<float> hum(n);
    for (size_t i = 0; i < n; ++i) hum[i] = humTable.At(Cycles(i, base));

    // Layers 2 to 4 hold nothing above a few kHz, so they are made at half the rate
    // and interpolated up (round the loop, so they stay seamless).
    constexpr size_t kDown = 2;
    const float lowRate = kRate / kDown;
    const size_t m = n / kDown;

    // Layer 2: a short noise burst at every firing, rung through the exhaust's
    // resonances; each burst a little louder or softer, like real combustion.
    const int firings = static_cast<int>(std::lround(e.firingHz * e.seconds));
    std::vector<float> excite(m, 0.0f), knockExcite(m, 0.0f);
    const size_t burst = Frames(0.0025) / kDown;
    std::vector<float> shape(burst);
    for (int c = 0; c < firings; ++c) {
        const float amp = 1.0f + 0.3f * rng.Bipolar();
        for (size_t i = 0; i < burst; ++i)
            shape[i] = rng.Bipolar() * std::exp(-static_cast<float>(i) / (burst * 0.3f)) * amp;
        const long long at = static_cast<long long>(std::llround(c * static_cast<double>(m) / firings)) +
                             static_cast<long long>(rng.Bipolar() * 6);
        AddLooped(excite, at, shape.data(), burst, 1.0f);
        if (e.knockLevel > 0) AddLooped(knockExcite, at + static_cast<long long>(Frames(0.004) / kDown), shape.data(), burst, amp);
    }
    std::vector<float> pulsesLow = excite, body2 = excite;
    FilterLooped(pulsesLow, Biquad::BandPass(e.bodyHz, 2.5f, lowRate), 4096);
    FilterLooped(body2, Biquad::BandPass(e.body2Hz, 4.0f, lowRate), 4096);
    for (size_t i = 0; i < m; ++i) pulsesLow[i] += 0.6f * body2[i];
    std::vector<float> pulses = Upsample(pulsesLow, kDown, n, true);

    // Layer 3: breath noise, swelling just after each firing.
    std::vector<float> noiseLow = WhiteNoise(m, e.seed + 1);
    FilterLooped(noiseLow, Biquad::LowPass(e.noiseHz, 0.7071f, lowRate), 4096);
    FilterLooped(noiseLow, Biquad::LowPass(e.noiseHz, 0.7071f, lowRate), 4096);
    FilterLooped(noiseLow, Biquad::HighPass(50.0f, 0.7071f, lowRate), 4096);
    std::vector<float> noise = Upsample(noiseLow, kDown, n, true);
    {
        // exp(-6 x) over each firing cycle x in [0, 1): one exp at each firing, a
        // multiply in between.
        const float fall = std::exp(-6.0f * e.firingHz / kRate);
        float prev = 1.0f, swell = 1.0f;
        for (size_t i = 0; i < n; ++i) {
            const double ph = Cycles(i, e.firingHz);
            const float since = static_cast<float>(ph - static_cast<double>(static_cast<long long>(ph)));
            swell = since < prev ? std::exp(-since * 6.0f) : swell * fall;
            prev = since;
            noise[i] *= 0.35f + 0.65f * swell;
        }
    }

    // Layer 4 (diesels): the clatter of injection, a band of noise after each firing.
    std::vector<float> knock;
    if (e.knockLevel > 0) {
        FilterLooped(knockExcite, Biquad::BandPass(e.knockHz, 1.5f, lowRate), 4096);
        FilterLooped(knockExcite, Biquad::LowPass(e.knockHz * 2.0f, 0.7071f, lowRate), 4096);
        knock = Upsample(knockExcite, kDown, n, true);
    }

    NormalizeRms(hum, 1.0f);
    NormalizeRms(pulses, 1.0f);
    NormalizeRms(noise, 1.0f);
    if (e.knockLevel > 0) NormalizeRms(knock, 1.0f);

    // Slow swell: whole cycles in the loop (1.5 Hz and 3.5 Hz over 2 s).
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const float swell = 1.0f + 0.05f * Sin(Cycles(i, 1.5)) + 0.03f * Sin(Cycles(i, 3.5) + 0.2);
        float s = e.humLevel * hum[i] + e.pulseLevel * pulses[i] + e.noiseLevel * noise[i];
        if (e.knockLevel > 0) s += e.knockLevel * knock[i];
        out[i] = s * swell;
    }
    NormalizePeak(out, 0.7f);
    return MakeMono(e.name, std::move(out));
}

ClipPtr EngineHum() {
    return Engine({.name = std::string(SoundSynth::kEngineHum), .seed = 11, .firingHz = 45.0f, .seconds = 2.0f,
                   .harmonics = 44, .rolloff = 1.1f, .peakOrder = 3.0f, .fundamental = 0.5f, .halfOrder = 0.35f,
                   .bodyHz = 170.0f, .body2Hz = 480.0f, .noiseHz = 700.0f, .humLevel = 1.0f, .pulseLevel = 0.55f,
                   .noiseLevel = 0.3f, .knockLevel = 0.0f, .knockHz = 0.0f});
}

ClipPtr TruckEngine() {
    return Engine({.name = std::string(SoundSynth::kTruckEngine), .seed = 12, .firingHz = 30.0f, .seconds = 2.0f,
                   .harmonics = 60, .rolloff = 0.9f, .peakOrder = 4.0f, .fundamental = 0.6f, .halfOrder = 0.5f,
                   .bodyHz = 110.0f, .body2Hz = 320.0f, .noiseHz = 450.0f, .humLevel = 1.0f, .pulseLevel = 0.65f,
                   .noiseLevel = 0.35f, .knockLevel = 0.22f, .knockHz = 1300.0f});
}

// --- small effects ------------------------------------------------------------------------

ClipPtr TypingClick(int variant) {
    static constexpr float kStrikeHz[] = {3200, 2700, 3700, 3000};
    static constexpr float kRingHz[] = {2450, 2150, 2800, 2600};
    static constexpr float kBodyHz[] = {190, 170, 215, 180};
    static constexpr float kRattleDelay[] = {0.011f, 0.009f, 0.013f, 0.010f};
    const int v = std::clamp(variant, 0, SoundSynth::kTypingClickVariants - 1);
    SynthRandom rng(100 + static_cast<uint64_t>(v));
    const size_t n = Frames(0.07);

    // The type bar striking the platen: a short, bright burst with a metallic ring in
    // it, and a fainter rattle as the bar falls back.
    std::vector<float> strike(n, 0.0f);
    auto hit = [&](size_t at, float hz, float amp) {
        Biquad band = Biquad::BandPass(hz, 1.2f);
        Biquad ring = Biquad::BandPass(kRingHz[v], 14.0f);
        Biquad high = Biquad::HighPass(900.0f);
        const float fall = DecayFactor(0.0015f);
        const size_t burst = Frames(0.006);
        float env = amp;
        for (size_t i = at; i < n; ++i) {
            const float x = i - at < burst ? rng.Bipolar() * env : 0.0f;
            env *= fall;
            strike[i] += high.Process(band.Process(x)) + 2.5f * ring.Process(x);
        }
    };
    hit(0, kStrikeHz[v], 1.0f);
    hit(Frames(kRattleDelay[v]), kStrikeHz[v] * 1.35f, 0.35f);
    NormalizePeak(strike, 1.0f);

    // The key's body: a small, quickly damped knock with a slight downward bend, well
    // under the strike so the click stays crisp.
    std::vector<float> out(n);
    const float bendFall = DecayFactor(0.004f), fall = DecayFactor(0.008f);
    float bend = 1.0f, env = 1.0f;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        phase += kBodyHz[v] * (1.0f + 0.3f * bend) / kRate;
        out[i] = strike[i] + 0.22f * Sin(phase) * env;
        bend *= bendFall;
        env *= fall;
    }
    FadeOut(out, Frames(0.01));
    NormalizePeak(out, 0.8f);
    return MakeMono(std::string(SoundSynth::kTypingClick) + std::to_string(v), std::move(out));
}

ClipPtr UiClick() {
    const size_t n = Frames(0.045);
    std::vector<float> out(n);
    SynthRandom rng(200);
    double phase = 0;
    Biquad high = Biquad::HighPass(3000.0f);
    for (size_t i = 0; i < n; ++i) {
        const float t = T(i);
        // A soft "pop": a tone gliding down from 1.7 kHz to 1 kHz as it dies.
        phase += (1000.0f + 700.0f * std::exp(-t / 0.006f)) / kRate;
        const float attack = std::min(1.0f, t / 0.0004f);
        float s = Sin(phase) * attack * std::exp(-t / 0.007f);
        const float tick = i < 20 ? rng.Bipolar() : 0.0f;
        s += 0.25f * high.Process(tick);
        out[i] = s;
    }
    FadeOut(out, Frames(0.008));
    NormalizePeak(out, 0.7f);
    return MakeMono(std::string(SoundSynth::kUiClick), std::move(out));
}

// --- lifter and alarm ---------------------------------------------------------------------

ClipPtr LifterMotor() {
    constexpr float seconds = 2.0f;  // every rate below makes whole cycles in 2 s
    const size_t n = Frames(seconds);
    const Wavetable pump({1.0f, 0.5f, 0.35f, 0.2f, 0.12f, 0.08f});
    std::vector<float> hiss = WhiteNoise(n, 300);
    FilterLooped(hiss, Biquad::BandPass(3500.0f, 0.7f));
    constexpr size_t kDown = 4;  // the rumble holds nothing above a few hundred Hz
    std::vector<float> rumbleLow = WhiteNoise(n / kDown, 301);
    FilterLooped(rumbleLow, Biquad::LowPass(260.0f, 0.7071f, kRate / kDown), 4096);
    FilterLooped(rumbleLow, Biquad::LowPass(260.0f, 0.7071f, kRate / kDown), 4096);
    std::vector<float> rumble = Upsample(rumbleLow, kDown, n, true);
    NormalizeRms(hiss, 1.0f);
    NormalizeRms(rumble, 1.0f);

    std::vector<float> out(n);
    constexpr double pumpHz = 236.0, wobbleHz = 3.0, wobbleDepthHz = 1.5;
    for (size_t i = 0; i < n; ++i) {
        // Frequency wobble folded into the phase, so the phase still closes at the seam.
        const double pumpPhase = Cycles(i, pumpHz) + wobbleDepthHz / (kTwoPi * wobbleHz) * Sin(Cycles(i, wobbleHz));
        // The pump's pistons: a 24 Hz ripple through the whine and the fluid.
        const float ripple = 0.5f + 0.5f * Sin(Cycles(i, 24.0) + 0.25);
        const float whine = pump.At(pumpPhase) * (1.0f - 0.3f * ripple);
        const float motor = (Sin(Cycles(i, 1180.0)) + 0.3f * Sin(Cycles(i, 2360.0))) *
                            (1.0f + 0.15f * Sin(Cycles(i, 7.0)));
        const float mains = 0.35f * Sin(Cycles(i, 50.0)) + 0.25f * Sin(Cycles(i, 100.0)) + 0.1f * Sin(Cycles(i, 150.0));
        out[i] = 0.55f * whine + 0.12f * motor + mains + 0.07f * hiss[i] * (0.6f + 0.4f * ripple) + 0.12f * rumble[i];
    }
    NormalizePeak(out, 0.7f);
    return MakeMono(std::string(SoundSynth::kLifterMotor), std::move(out));
}

ClipPtr AlarmBeep() {
    const size_t n = Frames(1.0);
    const Wavetable tone({1.0f, 0.15f, 0.3f, 0.0f, 0.12f});
    std::vector<float> out(n, 0.0f);
    // High then low, 0.18 s each, then quiet until the beep comes round again.
    auto beep = [&](float start, float length, double hz) {
        const size_t a = Frames(start), b = Frames(start + length + 0.06f);
        for (size_t i = a; i < b && i < n; ++i) {
            const float t = T(i) - start;
            float env = std::min(1.0f, t / 0.003f);
            if (t > length) env *= std::exp(-(t - length) / 0.012f);
            out[i] += env * tone.At(Cycles(i - a, hz));
        }
    };
    beep(0.0f, 0.18f, 987.77);
    beep(0.23f, 0.18f, 783.99);
    NormalizePeak(out, 0.7f);
    return MakeMono(std::string(SoundSynth::kAlarmBeep), std::move(out));
}

// --- bells and tunes ----------------------------------------------------------------------

// A struck bell: slightly inharmonic partials, the higher ones dying sooner, a faint
// beat on the fundamental, and a tick of noise for the strike.
void AddBell(std::vector<float>& left, std::vector<float>& right, float start, float midi, float amp, float pan,
             float ring, SynthRandom& rng) {
    static constexpr float kRatio[] = {1.0f, 1.0015f, 2.0f, 2.76f, 4.07f, 5.4f};
    static constexpr float kAmp[] = {0.6f, 0.4f, 0.3f, 0.22f, 0.1f, 0.06f};
    const float hz = MidiHz(midi);
    const size_t a = Frames(start);
    if (a >= left.size()) return;
    const size_t len = std::min(Frames(ring * 2.5f), left.size() - a);
    std::vector<float> note(len, 0.0f);
    for (int k = 0; k < 6; ++k) {
        if (hz * kRatio[k] > 16000.0f) continue;
        const float inc = hz * kRatio[k] / kRate, fall = DecayFactor(ring / std::pow(kRatio[k], 0.8f));
        float phase = 0, env = kAmp[k];
        for (size_t i = 0; i < len; ++i) {
            note[i] += env * gSine.AtUnit(phase);
            env *= fall;
            phase += inc;
            if (phase >= 1.0f) phase -= 1.0f;
        }
    }
    const size_t attack = Frames(0.0015);
    for (size_t i = 0; i < std::min(attack, len); ++i) note[i] *= static_cast<float>(i) / static_cast<float>(attack);
    for (size_t i = 0; i < std::min<size_t>(90, len); ++i) note[i] += 0.08f * rng.Bipolar() * (1.0f - static_cast<float>(i) / 90.0f);
    AddAt(left, static_cast<long long>(a), note.data(), len, amp * std::min(1.0f, 1.0f - pan));
    AddAt(right, static_cast<long long>(a), note.data(), len, amp * std::min(1.0f, 1.0f + pan));
}

ClipPtr UnlockChime() {
    const size_t n = Frames(1.6);
    std::vector<float> left(n, 0.0f), right(n, 0.0f);
    SynthRandom rng(400);
    // C major rising to the octave, left to right, over a warm low C.
    AddBell(left, right, 0.0f, 72.0f, 0.3f, 0.0f, 0.9f, rng);
    static constexpr float kNotes[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k)
        AddBell(left, right, 0.1f * k, kNotes[k], 0.55f + 0.1f * k, -0.4f + 0.27f * k, 0.55f + 0.1f * k, rng);
    FadeOut(left, Frames(0.3));
    FadeOut(right, Frames(0.3));
    const float peak = std::max(Peak(left), Peak(right));
    return MakeStereo(std::string(SoundSynth::kUnlockChime), left, right, 0.8f / peak);
}

// A soft electric piano: 1:1 frequency modulation whose brightness dies away.
void AddPiano(std::vector<float>& left, std::vector<float>& right, float start, float midi, float length, float amp,
              float pan) {
    const size_t a = Frames(start);
    if (a >= left.size()) return;
    const size_t len = std::min(Frames(length + 0.08f), left.size() - a), hold = Frames(length);
    const float inc = MidiHz(midi) / kRate;
    const float indexFall = DecayFactor(0.12f), tineFall = DecayFactor(0.05f), fall = DecayFactor(0.6f),
                release = DecayFactor(0.02f);
    const size_t attack = Frames(0.002);
    std::vector<float> note(len);
    float phase = 0, index = 1.6f, tine = 0.08f, env = 1.0f;
    for (size_t i = 0; i < len; ++i) {
        // Modulator and carrier share the phase (1:1); the index is in cycles.
        const float s = Sin(phase + (index + 0.25f) * gSine.AtUnit(phase) / kTwoPi) + tine * Sin(phase * 3.0);
        note[i] = s * env * std::min(1.0f, static_cast<float>(i) / static_cast<float>(attack));
        index *= indexFall;
        tine *= tineFall;
        env *= i < hold ? fall : fall * release;
        phase += inc;
        if (phase >= 1.0f) phase -= 1.0f;
    }
    AddAt(left, static_cast<long long>(a), note.data(), len, amp * std::min(1.0f, 1.0f - pan));
    AddAt(right, static_cast<long long>(a), note.data(), len, amp * std::min(1.0f, 1.0f + pan));
}

ClipPtr SuccessJingle() {
    const size_t n = Frames(1.7);
    std::vector<float> left(n, 0.0f), right(n, 0.0f);
    SynthRandom rng(500);
    static constexpr float kRun[] = {67, 72, 76, 79};
    for (int k = 0; k < 4; ++k) AddPiano(left, right, 0.1f * k, kRun[k], 0.25f, 0.5f, -0.3f + 0.2f * k);
    static constexpr float kChord[] = {72, 76, 79, 84};
    for (float m : kChord) AddPiano(left, right, 0.42f, m, 1.1f, 0.32f, 0.0f);
    AddPiano(left, right, 0.42f, 48, 1.2f, 0.45f, 0.0f);
    AddBell(left, right, 0.55f, 88, 0.22f, 0.35f, 0.5f, rng);
    AddBell(left, right, 0.66f, 91, 0.2f, 0.45f, 0.5f, rng);
    FadeOut(left, Frames(0.35));
    FadeOut(right, Frames(0.35));
    const float peak = std::max(Peak(left), Peak(right));
    return MakeStereo(std::string(SoundSynth::kSuccessJingle), left, right, 0.8f / peak);
}

ClipPtr FailureSting() {
    const size_t n = Frames(1.75);
    // A muted brass voice, three falling semitones and a long, wavering last note;
    // each note opens a low-pass ("wah") as it speaks.
    const Wavetable brass({1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f, 0.12f, 0.1f, 0.09f, 0.08f, 0.07f});
    struct Note {
        float start, length, midi;
    };
    static constexpr Note kNotes[] = {{0.0f, 0.3f, 62}, {0.34f, 0.3f, 61}, {0.68f, 0.3f, 60}, {1.02f, 0.68f, 59}};
    std::vector<float> out(n, 0.0f);
    Biquad wah;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = T(i);
        const Note* note = nullptr;
        for (const Note& k : kNotes)
            if (t >= k.start && t < k.start + k.length + 0.05f) note = &k;
        if (!note) {
            out[i] = 0;
            continue;
        }
        const float u = t - note->start;
        const bool last = note == &kNotes[3];
        const float vibrato = last ? 0.012f * std::min(1.0f, u / 0.25f) * Sin(u * 5.5) : 0.0f;
        phase += MidiHz(note->midi) * (1.0f + vibrato) / kRate;
        float env = std::min(1.0f, u / 0.025f);
        if (u > note->length) env *= std::max(0.0f, 1.0f - (u - note->length) / 0.05f);
        if (last) env *= std::max(0.0f, 1.0f - std::max(0.0f, u - 0.3f) / 0.38f);
        if (i % 32 == 0) {
            const float open = (u - 0.09f) / 0.09f;
            wah.SetLowPass(350.0f + 1500.0f * std::exp(-open * open), 1.6f);
        }
        const float s = brass.At(phase) + 0.35f * Sin(phase * 0.5);
        out[i] = wah.Process(s * env);
    }
    FadeOut(out, Frames(0.05));
    NormalizePeak(out, 0.8f);
    return MakeMono(std::string(SoundSynth::kFailureSting), std::move(out));
}

// --- weather ------------------------------------------------------------------------------

ClipPtr Rain() {
    constexpr float seconds = 5.0f;
    const size_t n = Frames(seconds);
    SynthRandom rng(600);
    std::vector<float> common = WhiteNoise(n, 601), left = WhiteNoise(n, 602), right = WhiteNoise(n, 603);
    for (size_t i = 0; i < n; ++i) {
        left[i] = 0.65f * common[i] + 0.35f * left[i];
        right[i] = 0.65f * common[i] + 0.35f * right[i];
    }
    // The hiss of rain all round...
    FilterLooped(left, right, Biquad::HighPass(500.0f));
    FilterLooped(left, right, Biquad::LowPass(7000.0f, 0.6f));
    NormalizeRms(left, 1.0f);
    NormalizeRms(right, 1.0f);
    // ... with a little weight underneath, made at a tenth of the rate.
    constexpr size_t kDown = 10;
    std::vector<float> roarLow = WhiteNoise(n / kDown, 604);
    FilterLooped(roarLow, Biquad::LowPass(400.0f, 0.7071f, kRate / kDown), 2048);
    FilterLooped(roarLow, Biquad::HighPass(60.0f, 0.7071f, kRate / kDown), 2048);
    std::vector<float> roar = Upsample(roarLow, kDown, n, true);
    NormalizeRms(roar, 1.0f);
    // Gusts: whole cycles in the loop (0.4 Hz and 1.2 Hz over 5 s), opposite sides.
    for (size_t i = 0; i < n; ++i) {
        const float gust = 0.12f * Sin(Cycles(i, 0.4)) + 0.06f * Sin(Cycles(i, 1.2) + 0.3);
        left[i] = 0.22f * left[i] * (1.0f + gust) + 0.08f * roar[i];
        right[i] = 0.22f * right[i] * (1.0f - gust) + 0.08f * roar[i];
    }
    // Drops on things near by: mostly small ticks, now and then a fuller drip, each a
    // short rising chirp (that is how a drop rings).
    std::vector<float> drop(Frames(0.06));
    const int drops = static_cast<int>(seconds * 70);
    for (int d = 0; d < drops; ++d) {
        const bool drip = rng.Uniform() < 0.2f;
        const float f0 = drip ? rng.Range(900, 1800) : rng.Range(1800, 4500);
        const float rise = drip ? rng.Range(1.4f, 1.8f) : 1.4f;
        const float tau = drip ? 0.008f : 0.0025f;
        const float u = rng.Uniform();
        const float amp = drip ? rng.Range(0.12f, 0.3f) : 0.04f + 0.22f * u * u * u;
        const size_t len = Frames(tau * 7), riseFrames = Frames(tau * 3);
        const float fall = DecayFactor(tau);
        float phase = 0, env = 1.0f;
        for (size_t i = 0; i < len; ++i) {
            const float bend = std::min(1.0f, static_cast<float>(i) / static_cast<float>(riseFrames));
            phase += f0 * (1.0f + (rise - 1.0f) * bend) / kRate;
            if (phase >= 1.0f) phase -= 1.0f;
            drop[i] = gSine.AtUnit(phase) * env * std::min(1.0f, static_cast<float>(i) / 13.0f);
            env *= fall;
        }
        const float pan = rng.Bipolar() * 0.8f;
        const long long at = static_cast<long long>(rng.Uniform() * static_cast<float>(n));
        AddLooped(left, at, drop.data(), len, amp * std::min(1.0f, 1.0f - pan));
        AddLooped(right, at, drop.data(), len, amp * std::min(1.0f, 1.0f + pan));
    }
    const float peak = std::max(Peak(left), Peak(right));
    return MakeStereo(std::string(SoundSynth::kRain), left, right, peak > 0.8f ? 0.8f / peak : 1.0f);
}

// Smooth random motion: seeded values at `hz`, joined by cosine interpolation.
std::vector<float> SlowRandom(size_t n, float hz, uint64_t seed) {
    SynthRandom rng(seed);
    const size_t step = std::max<size_t>(1, Frames(1.0 / hz));
    std::vector<float> knots(n / step + 2);
    for (float& k : knots) k = rng.Uniform();
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = i / step;
        const float f = static_cast<float>(i % step) / static_cast<float>(step);
        const float w = 0.5f - 0.5f * std::cos(kPi * f);
        out[i] = knots[j] + (knots[j + 1] - knots[j]) * w;
    }
    return out;
}

ClipPtr Thunder() {
    constexpr float seconds = 5.5f;
    const size_t n = Frames(seconds);
    SynthRandom rng(700);
    std::vector<float> left(n, 0.0f), right(n, 0.0f);

    // The crack: a handful of broadband tears in the first third of a second.
    static constexpr float kCrackAt[] = {0.0f, 0.025f, 0.06f, 0.11f, 0.19f, 0.3f};
    static constexpr float kCrackAmp[] = {1.0f, 0.8f, 0.9f, 0.6f, 0.5f, 0.35f};
    for (int c = 0; c < 6; ++c) {
        const float tau = rng.Range(0.025f, 0.06f);
        const size_t len = Frames(tau * 6);
        const float pan = rng.Bipolar() * 0.5f;
        std::vector<float> burst(len);
        const float fall = DecayFactor(tau);
        float env = 1.0f;
        for (size_t i = 0; i < len; ++i) {
            burst[i] = rng.Bipolar() * env * std::min(1.0f, T(i) / 0.0008f);
            env *= fall;
        }
        Filter(burst, Biquad::HighPass(150.0f));
        Filter(burst, Biquad::LowPass(5000.0f));
        const long long at = static_cast<long long>(Frames(kCrackAt[c]));
        AddAt(left, at, burst.data(), len, 0.9f * kCrackAmp[c] * std::min(1.0f, 1.0f - pan));
        AddAt(right, at, burst.data(), len, 0.9f * kCrackAmp[c] * std::min(1.0f, 1.0f + pan));
    }

    // The rumble: deep noise, rolling (a slow random swell) and dying over seconds,
    // with a second roll coming back off the hills.
    const std::vector<float> roll = SlowRandom(n, 3.0f, 702);
    std::vector<float> body(n, 0.0f), midBody(n, 0.0f);
    {
        const size_t onset = Frames(0.05);
        const float riseFall = DecayFactor(0.12f), longFall = DecayFactor(1.9f), midFall = DecayFactor(1.2f);
        float unrisen = 1.0f, decay = 1.0f, midDecay = 1.0f, echo = 0.0f;
        for (size_t i = onset; i < n; ++i) {
            if ((i - onset) % 64 == 0) {
                const float e = (T(i - onset) - 1.8f) / 0.5f;
                echo = 0.5f * std::exp(-e * e);
            }
            body[i] = (1.0f - unrisen) * (decay + echo) * (0.55f + 0.45f * roll[i]);
            midBody[i] = body[i] * midDecay;
            unrisen *= riseFall;
            decay *= longFall;
            midDecay *= midFall;
        }
    }
    // Made at a tenth (deep) and a fifth (mid) of the rate: nothing in them is higher.
    constexpr size_t kDeepDown = 10, kMidDown = 5;
    const std::vector<float> deepCommon = WhiteNoise(n / kDeepDown, 701);
    const std::vector<float> midCommon = WhiteNoise(n / kMidDown, 705);
    for (int side = 0; side < 2; ++side) {
        std::vector<float> deepLow = WhiteNoise(n / kDeepDown, 703 + static_cast<uint64_t>(side));
        for (size_t i = 0; i < deepLow.size(); ++i) deepLow[i] = 0.6f * deepCommon[i] + 0.4f * deepLow[i];
        std::vector<float> midLow = WhiteNoise(n / kMidDown, 706 + static_cast<uint64_t>(side));
        for (size_t i = 0; i < midLow.size(); ++i) midLow[i] = 0.6f * midCommon[i] + 0.4f * midLow[i];
        const float deepRate = kRate / kDeepDown, midRate = kRate / kMidDown;
        Filter(deepLow, Biquad::LowPass(120.0f, 0.7071f, deepRate));
        Filter(deepLow, Biquad::LowPass(120.0f, 0.7071f, deepRate));
        Filter(deepLow, Biquad::HighPass(28.0f, 0.7071f, deepRate));
        Filter(midLow, Biquad::LowPass(600.0f, 0.7071f, midRate));
        Filter(midLow, Biquad::HighPass(120.0f, 0.7071f, midRate));
        std::vector<float> deep = Upsample(deepLow, kDeepDown, n, false);
        std::vector<float> mid = Upsample(midLow, kMidDown, n, false);
        NormalizeRms(deep, 1.0f);
        NormalizeRms(mid, 1.0f);
        std::vector<float>& ch = side == 0 ? left : right;
        for (size_t i = 0; i < n; ++i) ch[i] += 0.4f * body[i] * deep[i] + 0.45f * midBody[i] * mid[i];
    }
    FadeOut(left, Frames(0.8));
    FadeOut(right, Frames(0.8));
    const float peak = std::max(Peak(left), Peak(right));
    return MakeStereo(std::string(SoundSynth::kThunder), left, right, 0.9f / peak);
}

// --- knocks and water ---------------------------------------------------------------------

ClipPtr CrashThud() {
    const size_t n = Frames(0.8);
    SynthRandom rng(800);
    std::vector<float> out(n, 0.0f);
    // The body blow: a falling low tone, driven a little into saturation, and a crunch
    // of noise whose brightness falls away in a tenth of a second.
    Biquad crunch;
    const float bendFall = DecayFactor(0.04f), bodyFall = DecayFactor(0.16f), crunchFall = DecayFactor(0.05f);
    float bend = 1.0f, bodyEnv = 1.0f, crunchEnv = 1.0f;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        phase += (60.0f + 90.0f * bend) / kRate;
        const float s = Sin(phase) * bodyEnv * std::min(1.0f, T(i) / 0.001f);
        out[i] = std::tanh(1.8f * s) / std::tanh(1.8f);
        if (i % 32 == 0) crunch.SetLowPass(400.0f + 2100.0f * crunchEnv);
        out[i] += 0.8f * crunch.Process(rng.Bipolar() * crunchEnv);
        bend *= bendFall;
        bodyEnv *= bodyFall;
        crunchEnv *= crunchFall;
    }
    // Sheet metal ringing briefly.
    static constexpr float kRatio[] = {1.0f, 1.52f, 2.33f, 2.87f, 3.91f};
    static constexpr float kAmp[] = {0.3f, 0.25f, 0.2f, 0.12f, 0.1f};
    static constexpr float kTau[] = {0.22f, 0.17f, 0.13f, 0.11f, 0.09f};
    const size_t clankAt = Frames(0.005), attack = Frames(0.001);
    for (int k = 0; k < 5; ++k) {
        const float fall = DecayFactor(kTau[k]), inc = 310.0f * kRatio[k] / kRate;
        float env = 0.45f * kAmp[k], ph = 0;
        for (size_t i = clankAt; i < n; ++i) {
            const float ramp = std::min(1.0f, static_cast<float>(i - clankAt) / static_cast<float>(attack));
            out[i] += env * ramp * gSine.AtUnit(ph);
            env *= fall;
            ph += inc;
            if (ph >= 1.0f) ph -= 1.0f;
        }
    }
    // Bits settling.
    for (int d = 0; d < 5; ++d) {
        const size_t at = Frames(rng.Range(0.07f, 0.35f));
        Biquad band = Biquad::BandPass(rng.Range(1500, 4000), 2.0f);
        const float amp = rng.Range(0.08f, 0.2f), fall = DecayFactor(0.006f);
        float env = 1.0f;
        for (size_t i = at; i < std::min(n, at + Frames(0.03)); ++i) {
            out[i] += amp * band.Process(rng.Bipolar() * env);
            env *= fall;
        }
    }
    FadeOut(out, Frames(0.15));
    NormalizePeak(out, 0.9f);
    return MakeMono(std::string(SoundSynth::kCrashThud), std::move(out));
}

ClipPtr Splash() {
    const size_t n = Frames(1.4);
    SynthRandom rng(900);
    std::vector<float> out(n, 0.0f);
    Biquad impact, spray = Biquad::BandPass(2200.0f, 0.8f);
    double plunge = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = T(i);
        if (i % 32 == 0) impact.SetLowPass(700.0f + 5500.0f * std::exp(-t / 0.12f));
        const float attack = std::min(1.0f, t / 0.004f);
        out[i] += impact.Process(rng.Bipolar()) * attack * std::exp(-t / 0.22f);
        const float sprayEnv = t < 0.03f ? 0.0f : std::min(1.0f, (t - 0.03f) / 0.05f) * std::exp(-(t - 0.03f) / 0.4f);
        out[i] += 0.4f * spray.Process(rng.Bipolar()) * sprayEnv;
        // The hollow "plunge" of something heavy going under.
        plunge += (60.0f + 30.0f * std::exp(-t / 0.08f)) / kRate;
        out[i] += 0.5f * Sin(plunge) * attack * std::exp(-t / 0.12f);
    }
    // Bubbles rising after it, fewer and fainter as it settles.
    std::vector<float> bubble(Frames(0.08));
    for (int b = 0; b < 22; ++b) {
        const float u = rng.Uniform();
        const float at = 0.08f + 1.1f * u * u;
        const float f0 = rng.Range(450, 1400), rise = rng.Range(1.3f, 1.8f), length = rng.Range(0.03f, 0.06f);
        double phase = 0;
        const size_t len = Frames(length * 1.3f);
        for (size_t i = 0; i < len; ++i) {
            const float t = T(i);
            phase += f0 * (1.0f + (rise - 1.0f) * std::min(1.0f, t / length)) / kRate;
            bubble[i] = Sin(phase) * std::min(1.0f, t / 0.002f) * std::exp(-t / (length / 3));
        }
        AddAt(out, static_cast<long long>(Frames(at)), bubble.data(), len, rng.Range(0.12f, 0.3f) * (1.0f - at / 1.4f));
    }
    FadeOut(out, Frames(0.2));
    NormalizePeak(out, 0.85f);
    return MakeMono(std::string(SoundSynth::kSplash), std::move(out));
}

// --- the catalogue ------------------------------------------------------------------------

// A sound's name and what it is made by, with its shape written down so that a silent
// stand-in needs no synthesis (a test holds these to what the makers make).
struct Entry {
    std::string name;
    bool loop;
    int channels;
    size_t frames;
    ClipPtr (*make)();
    // The weather's sounds are large and only a scene with weather plays them: that
    // scene asks for them as it is built, and the preload leaves them out.
    bool preloaded = true;
};

template <int V>
ClipPtr TypingVariant() {
    return TypingClick(V);
}

const std::vector<Entry>& Catalogue() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e = {
            {std::string(SoundSynth::kEngineHum), true, 1, 88200, &EngineHum},
            {std::string(SoundSynth::kTruckEngine), true, 1, 88200, &TruckEngine},
            {std::string(SoundSynth::kTypingClick) + "0", false, 1, 3087, &TypingVariant<0>},
            {std::string(SoundSynth::kTypingClick) + "1", false, 1, 3087, &TypingVariant<1>},
            {std::string(SoundSynth::kTypingClick) + "2", false, 1, 3087, &TypingVariant<2>},
            {std::string(SoundSynth::kTypingClick) + "3", false, 1, 3087, &TypingVariant<3>},
            {std::string(SoundSynth::kLifterMotor), true, 1, 88200, &LifterMotor},
            {std::string(SoundSynth::kAlarmBeep), true, 1, 44100, &AlarmBeep},
            {std::string(SoundSynth::kUnlockChime), false, 2, 70560, &UnlockChime},
            {std::string(SoundSynth::kRain), true, 2, 220500, &Rain, false},
            {std::string(SoundSynth::kThunder), false, 2, 242550, &Thunder, false},
            {std::string(SoundSynth::kUiClick), false, 1, 1985, &UiClick},
            {std::string(SoundSynth::kCrashThud), false, 1, 35280, &CrashThud},
            {std::string(SoundSynth::kSplash), false, 1, 61740, &Splash},
            {std::string(SoundSynth::kSuccessJingle), false, 2, 74970, &SuccessJingle},
            {std::string(SoundSynth::kFailureSting), false, 1, 77175, &FailureSting},
            {std::string(SoundSynth::kMusic), true, 2, 3386880, [] { return MusicSynth::Render(std::string(SoundSynth::kMusic)); }},
        };
        static_assert(SoundSynth::kTypingClickVariants == 4);
        return e;
    }();
    return entries;
}

const Entry* FindEntry(std::string_view name) {
    for (const Entry& e : Catalogue())
        if (e.name == name) return &e;
    return nullptr;
}

// Each name maps to the future of its clip: the first caller makes it outside the
// lock, and anyone asking meanwhile (the game thread while the background preload is
// on the music, say) waits for that one clip only.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_future<ClipPtr>, std::less<>> clips;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::atomic<bool> gSilent{false};

// The background preload's thread, joined at exit. Made after the catalogue and the
// cache, so it is destroyed, and joined, before they go.
struct Preloader {
    std::mutex mutex;
    std::thread thread;
    ~Preloader() {
        if (thread.joinable()) thread.join();
    }
};

Preloader& ThePreloader() {
    static Preloader preloader;
    return preloader;
}

}  // namespace

ClipPtr SoundSynth::Synthesize(std::string_view name) {
    const Entry* e = FindEntry(name);
    return e ? e->make() : nullptr;
}

void SoundSynth::SetSilent(bool silent) { gSilent = silent; }

ClipPtr SoundSynth::Silent(std::string_view name) {
    const Entry* e = FindEntry(name);
    return e ? std::make_shared<const AudioClip>(e->name, e->channels, e->frames, nullptr) : nullptr;
}

ClipPtr SoundSynth::Get(std::string_view name) {
    Cache& cache = TheCache();
    std::promise<ClipPtr> promise;
    std::shared_future<ClipPtr> known;
    const Entry* e = nullptr;
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.clips.find(name); it != cache.clips.end()) {
            known = it->second;
        } else if ((e = FindEntry(name))) {
            cache.clips.emplace(e->name, promise.get_future().share());
        }
    }
    if (known.valid()) return known.get();
    if (!e) {
        Log::Error("audio: no sound named " + std::string(name));
        return nullptr;
    }
    ClipPtr clip = gSilent ? Silent(e->name) : e->make();
    promise.set_value(clip);
    return clip;
}

SoundSynth::Released SoundSynth::ReleaseUnused() {
    Cache& cache = TheCache();
    Released released;
    // Dropped outside the lock: freeing the music's samples takes a while.
    std::vector<ClipPtr> dropped;
    {
        std::lock_guard lock(cache.mutex);
        for (auto it = cache.clips.begin(); it != cache.clips.end();) {
            const bool ready = it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            // The future's shared state holds one reference, so 1 means nobody else
            // does. A Get racing this copied the future under the lock and keeps its
            // clip through that copy; it merely is not freed yet.
            if (ready && it->second.get() && it->second.get().use_count() == 1) {
                dropped.push_back(it->second.get());
                it = cache.clips.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const ClipPtr& clip : dropped) {
        ++released.clips;
        released.bytes += clip->samples().capacity() * sizeof(float);
    }
    return released;
}

ClipPtr SoundSynth::TypingClick(int variant) {
    variant = std::clamp(variant, 0, kTypingClickVariants - 1);
    return Get(std::string(kTypingClick) + std::to_string(variant));
}

void SoundSynth::Preload(bool includeMusic) {
    // The music takes about as long as all the rest together: it gets a thread of its
    // own while this one makes the rest, which halves the wait wherever there are two
    // cores.
    std::thread music;
    if (includeMusic) music = std::thread([] { Get(kMusic); });
    for (const Entry& e : Catalogue())
        if (e.preloaded && e.name != kMusic) Get(e.name);
    if (music.joinable()) music.join();
}

void SoundSynth::PreloadInBackground() {
    // Everything the thread touches must exist before the preloader does, so that at
    // exit the preloader is destroyed (and joins) first.
    Catalogue();
    TheCache();
    Preloader& p = ThePreloader();
    std::lock_guard lock(p.mutex);
    if (p.thread.joinable()) return;
    // The music first: it is the slow one and the first menu plays it. Every other
    // clip follows but the weather's.
    p.thread = std::thread([] {
        Get(kMusic);
        Preload(true);
#ifdef __GLIBC__
        // The synthesis scratch this thread freed stays in its own heap arena, which
        // nothing else allocates from: give those pages back (megabytes) now that
        // every clip is made.
        malloc_trim(0);
#endif
    });
}

const std::vector<std::string>& SoundSynth::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Entry& e : Catalogue()) out.push_back(e.name);
        return out;
    }();
    return names;
}

bool SoundSynth::IsLoop(std::string_view name) {
    const Entry* e = FindEntry(name);
    return e && e->loop;
}

}  // namespace platform
