#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/audio/Biquad.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SynthRandom.h"
#include "platform/audio/SynthTools.h"
#include "platform/audio/Wavetable.h"
#include "platform/services/Log.h"

namespace platform {
namespace {

using namespace synth;

// Seconds of sample n.
float T(size_t n) { return static_cast<float>(n) / kRate; }

// Phase in cycles of a steady tone at sample n, computed from n directly so that a
// tone with a whole number of cycles in a loop ends exactly where it began.
double Cycles(size_t n, double hz) { return static_cast<double>(n) * hz / kRate; }

float Sin(double cycles) { return Wavetable::Sine().At(cycles); }

// --- engines ------------------------------------------------------------------------------

struct EngineVoice {
    std::string name;
    uint64_t seed;
    float firingHz;    // combustion pulses a second at pitch 1
    float seconds;     // loop length; firingHz / 2 * seconds must be whole
    int harmonics;     // partials of the half-order fundamental (firingHz / 2)
    float rolloff;     // partial k of the firing frequency has amplitude 1 / k^rolloff
    float halfOrder;   // level of the odd half orders: the uneven "lope" of a real engine
    float bodyHz, body2Hz;  // exhaust resonances the pulses ring
    float noiseHz;     // breath noise low-pass
    float humLevel, pulseLevel, noiseLevel, knockLevel;
    float knockHz;     // diesel clatter band
};

ClipPtr Engine(const EngineVoice& e) {
    const size_t n = Frames(e.seconds);
    SynthRandom rng(e.seed);
    const double base = e.firingHz * 0.5;

    // Layer 1: steady harmonic hum, all partials in one table.
    std::vector<float> amps(static_cast<size_t>(e.harmonics)), phases(amps.size());
    for (int k = 1; k <= e.harmonics; ++k) {
        const float order = static_cast<float>(k) * 0.5f;  // in multiples of the firing rate
        float a = 1.0f / std::pow(std::max(order, 0.5f), e.rolloff);
        if (k % 2 == 1) a *= e.halfOrder;
        if (k == 4) a *= 1.3f;  // the second firing order carries a four-stroke's growl
        amps[static_cast<size_t>(k - 1)] = a;
        phases[static_cast<size_t>(k - 1)] = rng.Range(0, kTwoPi);
    }
    const Wavetable humTable(amps.data(), e.harmonics, phases.data());
    std::vector<float> hum(n);
    for (size_t i = 0; i < n; ++i) hum[i] = humTable.At(Cycles(i, base));

    // Layer 2: a short noise burst at every firing, rung through the exhaust's
    // resonances; each burst a little louder or softer, like real combustion.
    const int firings = static_cast<int>(std::lround(e.firingHz * e.seconds));
    std::vector<float> excite(n, 0.0f), knockExcite(n, 0.0f);
    const size_t burst = Frames(0.0025);
    std::vector<float> shape(burst);
    for (int c = 0; c < firings; ++c) {
        const float amp = 1.0f + 0.3f * rng.Bipolar();
        for (size_t i = 0; i < burst; ++i)
            shape[i] = rng.Bipolar() * std::exp(-static_cast<float>(i) / (burst * 0.3f)) * amp;
        const long long at = static_cast<long long>(std::llround(c * static_cast<double>(n) / firings)) +
                             static_cast<long long>(rng.Bipolar() * 12);
        AddLooped(excite, at, shape.data(), burst, 1.0f);
        if (e.knockLevel > 0) AddLooped(knockExcite, at + static_cast<long long>(Frames(0.004)), shape.data(), burst, amp);
    }
    std::vector<float> pulses = excite, body2 = excite;
    FilterLooped(pulses, Biquad::BandPass(e.bodyHz, 2.5f));
    FilterLooped(body2, Biquad::BandPass(e.body2Hz, 4.0f));
    for (size_t i = 0; i < n; ++i) pulses[i] += 0.6f * body2[i];

    // Layer 3: breath noise, swelling just after each firing.
    std::vector<float> noise = WhiteNoise(n, e.seed + 1);
    FilterLooped(noise, Biquad::LowPass(e.noiseHz));
    FilterLooped(noise, Biquad::LowPass(e.noiseHz));
    FilterLooped(noise, Biquad::HighPass(50.0f));
    for (size_t i = 0; i < n; ++i) {
        const double ph = Cycles(i, e.firingHz);
        const float since = static_cast<float>(ph - std::floor(ph));
        noise[i] *= 0.35f + 0.65f * std::exp(-since * 6.0f);
    }

    if (e.knockLevel > 0) {
        FilterLooped(knockExcite, Biquad::BandPass(e.knockHz, 1.5f));
        FilterLooped(knockExcite, Biquad::LowPass(e.knockHz * 2.0f));
    }

    NormalizeRms(hum, 1.0f);
    NormalizeRms(pulses, 1.0f);
    NormalizeRms(noise, 1.0f);
    if (e.knockLevel > 0) NormalizeRms(knockExcite, 1.0f);

    // Slow swell: whole cycles in the loop (1.5 Hz and 3.5 Hz over 2 s).
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const float swell = 1.0f + 0.05f * Sin(Cycles(i, 1.5)) + 0.03f * Sin(Cycles(i, 3.5) + 0.2);
        float s = e.humLevel * hum[i] + e.pulseLevel * pulses[i] + e.noiseLevel * noise[i];
        if (e.knockLevel > 0) s += e.knockLevel * knockExcite[i];
        out[i] = s * swell;
    }
    NormalizePeak(out, 0.7f);
    return MakeMono(e.name, std::move(out));
}

ClipPtr EngineHum() {
    return Engine({std::string(SoundSynth::kEngineHum), 11, 45.0f, 2.0f, 44, 1.25f, 0.35f, 170.0f, 480.0f, 700.0f,
                   1.0f, 0.55f, 0.3f, 0.0f, 0.0f});
}

ClipPtr TruckEngine() {
    return Engine({std::string(SoundSynth::kTruckEngine), 12, 30.0f, 2.0f, 60, 1.0f, 0.5f, 110.0f, 320.0f, 450.0f,
                   1.0f, 0.65f, 0.35f, 0.22f, 1300.0f});
}

// --- small effects ------------------------------------------------------------------------

ClipPtr TypingClick(int variant) {
    static constexpr float kStrikeHz[] = {3200, 2700, 3700, 3000};
    static constexpr float kBodyHz[] = {190, 170, 215, 180};
    static constexpr float kRattleDelay[] = {0.011f, 0.009f, 0.013f, 0.010f};
    const int v = std::clamp(variant, 0, SoundSynth::kTypingClickVariants - 1);
    SynthRandom rng(100 + static_cast<uint64_t>(v));
    const size_t n = Frames(0.07);
    std::vector<float> out(n, 0.0f);

    // The type bar striking: a very short, bright noise burst.
    auto strike = [&](size_t at, float hz, float amp) {
        Biquad band = Biquad::BandPass(hz, 1.2f);
        Biquad high = Biquad::HighPass(900.0f);
        for (size_t i = at; i < n; ++i) {
            const float k = static_cast<float>(i - at);
            const float x = k < 90 ? rng.Bipolar() * std::exp(-k / 18.0f) : 0.0f;
            out[i] += amp * high.Process(band.Process(x));
        }
    };
    strike(0, kStrikeHz[v], 1.0f);
    strike(Frames(kRattleDelay[v]), kStrikeHz[v] * 1.35f, 0.3f);

    // The key's body: a small, quickly damped knock with a slight downward bend.
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = T(i);
        phase += kBodyHz[v] * (1.0f + 0.3f * std::exp(-t / 0.004f)) / kRate;
        out[i] += 0.55f * Sin(phase) * std::exp(-t / 0.010f);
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
    std::vector<float> rumble = WhiteNoise(n, 301);
    FilterLooped(rumble, Biquad::LowPass(260.0f));
    FilterLooped(rumble, Biquad::LowPass(260.0f));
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
    const size_t a = Frames(start), len = Frames(ring * 2.5f);
    const float gl = amp * std::min(1.0f, 1.0f - pan), gr = amp * std::min(1.0f, 1.0f + pan);
    float tau[6];
    for (int k = 0; k < 6; ++k) tau[k] = ring / std::pow(kRatio[k], 0.8f);
    for (size_t i = 0; i < len && a + i < left.size(); ++i) {
        const float t = T(i);
        float s = 0;
        for (int k = 0; k < 6; ++k) {
            if (hz * kRatio[k] > 16000.0f) continue;
            s += kAmp[k] * std::exp(-t / tau[k]) * Sin(Cycles(i, hz * kRatio[k]));
        }
        s *= std::min(1.0f, t / 0.0015f);
        if (i < 90) s += 0.08f * rng.Bipolar() * (1.0f - static_cast<float>(i) / 90.0f);
        left[a + i] += s * gl;
        right[a + i] += s * gr;
    }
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
    Scale(left, 0.8f / peak);
    Scale(right, 0.8f / peak);
    return MakeStereo(std::string(SoundSynth::kUnlockChime), left, right);
}

// A soft electric piano: 1:1 frequency modulation whose brightness dies away.
void AddPiano(std::vector<float>& left, std::vector<float>& right, float start, float midi, float length, float amp,
              float pan) {
    const float hz = MidiHz(midi);
    const size_t a = Frames(start), len = Frames(length + 0.08f);
    const float gl = amp * std::min(1.0f, 1.0f - pan), gr = amp * std::min(1.0f, 1.0f + pan);
    for (size_t i = 0; i < len && a + i < left.size(); ++i) {
        const float t = T(i);
        const float index = 1.6f * std::exp(-t / 0.12f) + 0.25f;
        const double ph = Cycles(i, hz);
        float s = Sin(ph + index * Sin(ph) / kTwoPi);
        s += 0.08f * std::exp(-t / 0.05f) * Sin(ph * 3.0);
        float env = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.6f);
        if (t > length) env *= std::exp(-(t - length) / 0.02f);
        left[a + i] += s * env * gl;
        right[a + i] += s * env * gr;
    }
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
    Scale(left, 0.8f / peak);
    Scale(right, 0.8f / peak);
    return MakeStereo(std::string(SoundSynth::kSuccessJingle), left, right);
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
        const float open = std::exp(-std::pow((u - 0.09f) / 0.09f, 2.0f));
        if (i % 32 == 0) wah.SetLowPass(350.0f + 1500.0f * open, 1.6f);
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
    // The hiss of rain all round, with a little weight underneath.
    std::vector<float> roar = common;
    FilterLooped(roar, Biquad::LowPass(400.0f));
    FilterLooped(roar, Biquad::HighPass(60.0f));
    NormalizeRms(roar, 1.0f);
    for (std::vector<float>* ch : {&left, &right}) {
        FilterLooped(*ch, Biquad::HighPass(500.0f));
        FilterLooped(*ch, Biquad::LowPass(6500.0f));
        FilterLooped(*ch, Biquad::LowPass(9000.0f));
        NormalizeRms(*ch, 1.0f);
    }
    for (size_t i = 0; i < n; ++i) {
        // Gusts: whole cycles in the loop (0.4 Hz and 1.2 Hz over 5 s), opposite sides.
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
        double phase = 0;
        const size_t len = Frames(tau * 7);
        for (size_t i = 0; i < len; ++i) {
            const float t = T(i);
            phase += f0 * (1.0f + (rise - 1.0f) * std::min(1.0f, t / (tau * 3))) / kRate;
            drop[i] = Sin(phase) * std::exp(-t / tau) * std::min(1.0f, t / 0.0003f);
        }
        const float pan = rng.Bipolar() * 0.8f;
        const long long at = static_cast<long long>(rng.Uniform() * static_cast<float>(n));
        AddLooped(left, at, drop.data(), len, amp * std::min(1.0f, 1.0f - pan));
        AddLooped(right, at, drop.data(), len, amp * std::min(1.0f, 1.0f + pan));
    }
    const float peak = std::max(Peak(left), Peak(right));
    if (peak > 0.8f) {
        Scale(left, 0.8f / peak);
        Scale(right, 0.8f / peak);
    }
    return MakeStereo(std::string(SoundSynth::kRain), left, right);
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
        for (size_t i = 0; i < len; ++i)
            burst[i] = rng.Bipolar() * std::exp(-T(i) / tau) * std::min(1.0f, T(i) / 0.0008f);
        Filter(burst, Biquad::HighPass(150.0f));
        Filter(burst, Biquad::LowPass(5000.0f));
        const long long at = static_cast<long long>(Frames(kCrackAt[c]));
        AddAt(left, at, burst.data(), len, 0.9f * kCrackAmp[c] * std::min(1.0f, 1.0f - pan));
        AddAt(right, at, burst.data(), len, 0.9f * kCrackAmp[c] * std::min(1.0f, 1.0f + pan));
    }

    // The rumble: deep noise, rolling (a slow random swell) and dying over seconds,
    // with a second roll coming back off the hills.
    std::vector<float> deepCommon = WhiteNoise(n, 701);
    const std::vector<float> roll = SlowRandom(n, 3.0f, 702);
    for (int side = 0; side < 2; ++side) {
        std::vector<float> deep = WhiteNoise(n, 703 + static_cast<uint64_t>(side));
        for (size_t i = 0; i < n; ++i) deep[i] = 0.6f * deepCommon[i] + 0.4f * deep[i];
        std::vector<float> mid = deep;
        Filter(deep, Biquad::LowPass(120.0f));
        Filter(deep, Biquad::LowPass(120.0f));
        Filter(deep, Biquad::HighPass(28.0f));
        Filter(mid, Biquad::LowPass(600.0f));
        Filter(mid, Biquad::HighPass(120.0f));
        NormalizeRms(deep, 1.0f);
        NormalizeRms(mid, 1.0f);
        std::vector<float>& ch = side == 0 ? left : right;
        for (size_t i = 0; i < n; ++i) {
            const float t = std::max(0.0f, T(i) - 0.05f);
            const float rise = 1.0f - std::exp(-t / 0.12f);
            const float echo = 0.5f * std::exp(-std::pow((t - 1.8f) / 0.5f, 2.0f));
            const float body = rise * (std::exp(-t / 1.9f) + echo) * (0.55f + 0.45f * roll[i]);
            ch[i] += 0.45f * body * deep[i] + 0.2f * body * std::exp(-t / 0.8f) * mid[i];
        }
    }
    FadeOut(left, Frames(0.8));
    FadeOut(right, Frames(0.8));
    const float peak = std::max(Peak(left), Peak(right));
    Scale(left, 0.9f / peak);
    Scale(right, 0.9f / peak);
    return MakeStereo(std::string(SoundSynth::kThunder), left, right);
}

// --- knocks and water ---------------------------------------------------------------------

ClipPtr CrashThud() {
    const size_t n = Frames(0.8);
    SynthRandom rng(800);
    std::vector<float> out(n, 0.0f);
    // The body blow: a falling low tone, driven a little into saturation.
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = T(i);
        phase += (45.0f + 75.0f * std::exp(-t / 0.05f)) / kRate;
        const float s = Sin(phase) * std::exp(-t / 0.16f) * std::min(1.0f, t / 0.001f);
        out[i] = std::tanh(1.8f * s) / std::tanh(1.8f);
    }
    // Crunch: noise whose brightness falls away in a tenth of a second.
    Biquad crunch;
    for (size_t i = 0; i < n; ++i) {
        const float t = T(i);
        if (i % 32 == 0) crunch.SetLowPass(400.0f + 2100.0f * std::exp(-t / 0.05f));
        out[i] += 0.6f * crunch.Process(rng.Bipolar() * std::exp(-t / 0.05f));
    }
    // Sheet metal ringing briefly.
    static constexpr float kRatio[] = {1.0f, 1.52f, 2.33f, 2.87f, 3.91f};
    static constexpr float kAmp[] = {0.3f, 0.25f, 0.2f, 0.12f, 0.1f};
    static constexpr float kTau[] = {0.22f, 0.17f, 0.13f, 0.11f, 0.09f};
    const size_t clankAt = Frames(0.005);
    for (size_t i = clankAt; i < n; ++i) {
        const float t = T(i - clankAt);
        float s = 0;
        for (int k = 0; k < 5; ++k) s += kAmp[k] * std::exp(-t / kTau[k]) * Sin(Cycles(i, 310.0 * kRatio[k]));
        out[i] += 0.35f * s * std::min(1.0f, t / 0.001f);
    }
    // Bits settling.
    for (int d = 0; d < 5; ++d) {
        const size_t at = Frames(rng.Range(0.07f, 0.35f));
        Biquad band = Biquad::BandPass(rng.Range(1500, 4000), 2.0f);
        const float amp = rng.Range(0.08f, 0.2f);
        for (size_t i = at; i < std::min(n, at + Frames(0.03)); ++i)
            out[i] += amp * band.Process(rng.Bipolar() * std::exp(-T(i - at) / 0.006f));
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

struct Entry {
    std::string name;
    bool loop;
    ClipPtr (*make)();
};

template <int V>
ClipPtr TypingVariant() {
    return TypingClick(V);
}

const std::vector<Entry>& Catalogue() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e = {
            {std::string(SoundSynth::kEngineHum), true, &EngineHum},
            {std::string(SoundSynth::kTruckEngine), true, &TruckEngine},
            {std::string(SoundSynth::kTypingClick) + "0", false, &TypingVariant<0>},
            {std::string(SoundSynth::kTypingClick) + "1", false, &TypingVariant<1>},
            {std::string(SoundSynth::kTypingClick) + "2", false, &TypingVariant<2>},
            {std::string(SoundSynth::kTypingClick) + "3", false, &TypingVariant<3>},
            {std::string(SoundSynth::kLifterMotor), true, &LifterMotor},
            {std::string(SoundSynth::kAlarmBeep), true, &AlarmBeep},
            {std::string(SoundSynth::kUnlockChime), false, &UnlockChime},
            {std::string(SoundSynth::kRain), true, &Rain},
            {std::string(SoundSynth::kThunder), false, &Thunder},
            {std::string(SoundSynth::kUiClick), false, &UiClick},
            {std::string(SoundSynth::kCrashThud), false, &CrashThud},
            {std::string(SoundSynth::kSplash), false, &Splash},
            {std::string(SoundSynth::kSuccessJingle), false, &SuccessJingle},
            {std::string(SoundSynth::kFailureSting), false, &FailureSting},
            {std::string(SoundSynth::kMusic), true, [] { return MusicSynth::Render(std::string(SoundSynth::kMusic)); }},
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

struct Cache {
    std::mutex mutex;
    std::map<std::string, ClipPtr, std::less<>> clips;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

ClipPtr SoundSynth::Synthesize(std::string_view name) {
    const Entry* e = FindEntry(name);
    return e ? e->make() : nullptr;
}

ClipPtr SoundSynth::Get(std::string_view name) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.clips.find(name); it != cache.clips.end()) return it->second;
    const Entry* e = FindEntry(name);
    if (!e) {
        Log::Error("audio: no sound named " + std::string(name));
        return nullptr;
    }
    ClipPtr clip = e->make();
    cache.clips.emplace(e->name, clip);
    return clip;
}

ClipPtr SoundSynth::TypingClick(int variant) {
    variant = std::clamp(variant, 0, kTypingClickVariants - 1);
    return Get(std::string(kTypingClick) + std::to_string(variant));
}

void SoundSynth::Preload(bool includeMusic) {
    for (const Entry& e : Catalogue())
        if (includeMusic || e.name != kMusic) Get(e.name);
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
