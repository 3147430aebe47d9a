/*
 * Keeps two colour textures, each with its own framebuffer, and swaps which one is read and which
 * is drawn into. GPU objects are made lazily: NativeId and NativeFramebuffer both go through
 * Create, which builds them, or rebuilds them after a resize or a change of context. A picture
 * runs from NativeFramebuffer through the draws to MarkDrawn, and from the second picture on the
 * swap waits for the next NativeFramebuffer call.
 */
#include "platform/render/RenderTexture.h"

#include <epoxy/gl.h>

#include "platform/render/GpuContext.h"
#include "platform/services/Log.h"

namespace platform {

RenderTexture::RenderTexture(int width, int height) {
    width_ = width;
    height_ = height;
    wrap = TextureWrap::Clamp;
    filter = TextureFilter::Bilinear;
    mipmaps = false;
}

RenderTexture::~RenderTexture() { ReleaseTarget(); }

// Only records the size; Create notices that it differs from the built size and rebuilds.
void RenderTexture::Resize(int width, int height) {
    width_ = width;
    height_ = height;
}

// Deletes names only while the context that made them lives. The zeroes make a second call
// harmless.
void RenderTexture::ReleaseTarget() {
    if (GpuContext::IsLive(glGeneration_)) {
        glDeleteFramebuffers(2, framebuffer_);
        glDeleteTextures(2, colour_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
    framebuffer_[0] = framebuffer_[1] = colour_[0] = colour_[1] = depth_ = 0;
    glId_ = 0;
    glGeneration_ = 0;
}

void RenderTexture::Create() {
    const uint64_t live = GpuContext::Current();
    if (glGeneration_ != live) {
        // Names from a dead context: forget them without deleting.
        framebuffer_[0] = framebuffer_[1] = colour_[0] = colour_[1] = depth_ = glId_ = 0;
    } else if (framebuffer_[0] && (builtWidth_ != width_ || builtHeight_ != height_)) {
        // Clears framebuffer_[0], so the early return below is not taken and both buffers are
        // remade.
        ReleaseTarget();
    }
    if (framebuffer_[0]) return;
    glGeneration_ = live;
    glGenTextures(2, colour_);
    // One depth buffer serves both framebuffers, as only one is drawn into at a time.
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(2, framebuffer_);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, colour_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_[i], 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render texture framebuffer incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    front_ = 0;
    // New buffers hold no picture, so the next MarkDrawn must flip at once again.
    backDrawn_ = shown_ = false;
    glId_ = colour_[front_];
    builtWidth_ = width_;
    builtHeight_ = height_;
}

uint32_t RenderTexture::NativeId() {
    if (GpuContext::Current() == 0 || width_ <= 0 || height_ <= 0) return 0;
    Create();
    return colour_[front_];
}

uint32_t RenderTexture::NativeFramebuffer() {
    if (GpuContext::Current() == 0 || width_ <= 0 || height_ <= 0) return 0;
    Create();
    // With front_ 0 and a picture waiting in buffer 1, front_ becomes 1 and framebuffer 0 is
    // handed out.
    if (backDrawn_) Flip();
    return framebuffer_[1 - front_];
}

void RenderTexture::MarkDrawn() {
    backDrawn_ = true;
    if (!shown_) {
        Flip();
        shown_ = true;
    }
}

void RenderTexture::Flip() {
    front_ = 1 - front_;
    glId_ = colour_[front_];
    backDrawn_ = false;
}

}  // namespace platform
