#pragma once

#include "platform/audio/AudioClip.h"

namespace platform {

// A second-order IIR section (transposed direct form II) with the usual audio EQ
// cookbook designs. Frequencies in Hz at `rate` (AudioClip::kSampleRate unless a
// synthesizer works at a reduced rate); q is the quality factor (0.707 is flat
// Butterworth).
class Biquad {
public:
    static constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

    static Biquad LowPass(float hz, float q = 0.7071f, float rate = kRate);
    static Biquad HighPass(float hz, float q = 0.7071f, float rate = kRate);
    // Unity gain at the centre frequency.
    static Biquad BandPass(float hz, float q, float rate = kRate);

    // Redesigns in place, keeping the state: a sweeping filter does not click.
    void SetLowPass(float hz, float q = 0.7071f, float rate = kRate);
    void SetBandPass(float hz, float q, float rate = kRate);

    float Process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    void Reset() { z1_ = z2_ = 0; }

private:
    void Set(float b0, float b1, float b2, float a0, float a1, float a2);

    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

}  // namespace platform
