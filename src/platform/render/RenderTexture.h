#pragma once

#include <cstdint>

#include "platform/render/Texture.h"

namespace platform {

// A texture the GPU draws into: a camera with this as its targetTexture renders here
// instead of to the screen (the minimap), and a UI raw image shows it. It has no CPU
// pixels; the colour buffer and a depth buffer live on the GPU only.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    // Takes effect at the next draw into it.
    void Resize(int width, int height);

    uint32_t NativeId() override;
    bool isRenderTarget() const override { return true; }

    // --- renderer internals --------------------------------------------------------
    // The framebuffer name, creating it first when needed. Needs a current GL context.
    uint32_t NativeFramebuffer();

private:
    void Create();
    void ReleaseTarget();
    uint32_t framebuffer_ = 0;
    uint32_t depth_ = 0;
    int builtWidth_ = 0;
    int builtHeight_ = 0;
};

}  // namespace platform
