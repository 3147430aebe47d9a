/*
 * Holds one gain per channel, both starting at full volume; a write is clamped, with NaN or
 * infinity turned into 1.0, so Volume returns a finite gain.
 */
#include "platform/audio/AudioChannels.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

float gSound = 1.0f;
float gMusic = 1.0f;

float& Slot(AudioChannel channel) { return channel == AudioChannel::Music ? gMusic : gSound; }

}  // namespace

void AudioChannels::SetVolume(AudioChannel channel, float volume) {
    Slot(channel) = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float AudioChannels::Volume(AudioChannel channel) { return Slot(channel); }

}  // namespace platform
