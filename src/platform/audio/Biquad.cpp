/*
 * Computes filter coefficients from a frequency, a quality factor and a sample rate; the static
 * makers return a new filter, while the SetX methods replace the coefficients only.
 */
#include "platform/audio/Biquad.h"

#include <algorithm>
#include <cmath>


namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

// Keeps designs well inside (0, Nyquist), where the cookbook formulas hold.
float Omega(float hz, float rate) {
    // At 44100 Hz the frequency is held between 5 and 20947.5 Hz, so sin(w) stays above zero.
    const float nyquist = rate * 0.5f;
    return 2.0f * kPi * std::clamp(hz, 5.0f, nyquist * 0.95f) / rate;
}

}  // namespace

// Dividing through by a0 lets Process do without it. For a positive q, a0 is 1 + alpha and so
// above 1. The state z1_ and z2_ is left alone.
void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::SetLowPass(float hz, float q, float rate) {
    const float w = Omega(hz, rate), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(float hz, float q, float rate) {
    const float w = Omega(hz, rate), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::LowPass(float hz, float q, float rate) {
    Biquad f;
    f.SetLowPass(hz, q, rate);
    return f;
}

Biquad Biquad::HighPass(float hz, float q, float rate) {
    Biquad f;
    const float w = Omega(hz, rate), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
}

Biquad Biquad::BandPass(float hz, float q, float rate) {
    Biquad f;
    f.SetBandPass(hz, q, rate);
    return f;
}

}  // namespace platform
