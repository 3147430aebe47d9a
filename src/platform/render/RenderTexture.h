#pragma once

#include <cstdint>

#include "platform/render/Texture.h"

namespace platform {

// A texture the GPU draws into: a camera with this as its targetTexture renders here
// instead of to the screen (the minimap), and a UI raw image shows it. It has no CPU
// pixels; the colour buffers and a depth buffer live on the GPU only.
//
// Two colour buffers take turns: a camera draws into one while the other, the last
// finished picture, is what samplers read. A picture counts as finished once the next
// one is begun (a frame later, for a camera that draws every frame): reading one still
// being drawn would make software GL wait for all the work queued before it. Only the
// very first picture is shown at once, so that nothing blank is ever on screen.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    // Takes effect at the next draw into it.
    void Resize(int width, int height);

    // The last finished picture.
    uint32_t NativeId() override;
    bool isRenderTarget() const override { return true; }

    // --- renderer internals --------------------------------------------------------
    // The framebuffer to draw the next picture into, created when needed. Needs a
    // current GL context.
    uint32_t NativeFramebuffer();
    // Called when a picture has been sent: it becomes what NativeId shows as soon as
    // the next one is begun.
    void MarkDrawn();

private:
    void Create();
    void ReleaseTarget();
    // The drawn-into buffer becomes the one samplers read.
    void Flip();
    uint32_t colour_[2] = {0, 0};
    uint32_t framebuffer_[2] = {0, 0};
    uint32_t depth_ = 0;
    int front_ = 0;  // the buffer samplers read; the other one is drawn into
    bool backDrawn_ = false;  // the other buffer holds a picture sent since the last turn
    bool shown_ = false;      // some picture has been shown
    int builtWidth_ = 0;
    int builtHeight_ = 0;
};

}  // namespace platform
