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
}

RenderTexture::~RenderTexture() { ReleaseTarget(); }

void RenderTexture::Resize(int width, int height) {
    width_ = width;
    height_ = height;
}

void RenderTexture::ReleaseTarget() {
    if (GpuContext::IsLive(glGeneration_)) {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
    framebuffer_ = 0;
    depth_ = 0;
    ReleaseGpu();
}

void RenderTexture::Create() {
    const uint64_t live = GpuContext::Current();
    if (glGeneration_ != live) {
        // Names from a dead context: forget them without deleting.
        framebuffer_ = depth_ = glId_ = 0;
    } else if (framebuffer_ && (builtWidth_ != width_ || builtHeight_ != height_)) {
        ReleaseTarget();
    }
    if (framebuffer_) return;
    glGeneration_ = live;
    glGenTextures(1, &glId_);
    glBindTexture(GL_TEXTURE_2D, glId_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glId_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture framebuffer incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    builtWidth_ = width_;
    builtHeight_ = height_;
}

uint32_t RenderTexture::NativeId() {
    if (GpuContext::Current() == 0 || width_ <= 0 || height_ <= 0) return 0;
    Create();
    return glId_;
}

uint32_t RenderTexture::NativeFramebuffer() {
    if (GpuContext::Current() == 0 || width_ <= 0 || height_ <= 0) return 0;
    Create();
    return framebuffer_;
}

}  // namespace platform
