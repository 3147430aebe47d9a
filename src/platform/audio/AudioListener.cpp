#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

// Relaxed is enough: each is one independent flag, read once per mixed block.
std::atomic<bool> gPaused{false};
std::atomic<float> gVolume{1.0f};

}  // namespace

void AudioListener::SetPause(bool paused) { gPaused.store(paused, std::memory_order_relaxed); }
bool AudioListener::IsPaused() { return gPaused.load(std::memory_order_relaxed); }
void AudioListener::SetVolume(float volume) { gVolume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed); }
float AudioListener::volume() { return gVolume.load(std::memory_order_relaxed); }

}  // namespace platform
