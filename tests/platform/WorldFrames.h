#pragma once

#include "platform/scene/World.h"

namespace platform::test {

// One frame of the world's phases in the engine's order, without input, physics or
// drawing, advanced by an explicit delta.
inline void Frame(World& w, float dt = 1.0f / 60) { w.RunFrame(dt); }

// As many frames as make up `seconds`.
inline void Frames(World& w, float seconds, float dt = 1.0f / 60) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) Frame(w, dt);
}

}  // namespace platform::test
