#pragma once

#include <cstdint>

namespace platform {

// Tracks which GL context (if any) is current, so that GPU copies of shared assets
// (meshes, textures) know whether their object names are still valid.
//
// Assets are shared_ptr-owned and can outlive the device (static caches, test
// fixtures that make a second device). Each asset remembers the generation it was
// uploaded under: a different generation means its names belong to a dead context, so
// it uploads again and must never call glDelete* on the stale names.
class GpuContext {
public:
    // 0 while no context is live.
    static uint64_t Current();
    static bool IsLive(uint64_t generation) { return generation != 0 && generation == Current(); }

    // Called by GraphicsDevice only.
    static uint64_t Begin();
    static void End();
};

}  // namespace platform
