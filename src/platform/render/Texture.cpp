#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "platform/render/GpuContext.h"

namespace platform {
namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The next smaller mip level of a power-of-two RGBA8 picture: each texel halfway
// between its 2 x 2 parents, blended across and then down, each blend rounded. That is
// the bilinear sample a software rasterizer's glGenerateMipmap takes at each texel,
// value for value; it spares the driver a blit pipeline compiled at its first use,
// which costs the first frame a tenth of a second.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& src, int w, int h) {
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    std::vector<uint8_t> out(static_cast<size_t>(hw) * hh * 4);
    const auto halfway = [](int a, int b) { return a + (((b - a) * 128 + 128) >> 8); };
    for (int y = 0; y < hh; ++y) {
        // A side already 1 texel long is blended with itself.
        const size_t row0 = static_cast<size_t>(2 * y) * w, row1 = static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w;
        for (int x = 0; x < hw; ++x) {
            const size_t x0 = static_cast<size_t>(2 * x), x1 = static_cast<size_t>(std::min(2 * x + 1, w - 1));
            for (size_t c = 0; c < 4; ++c) {
                const int top = halfway(src[(row0 + x0) * 4 + c], src[(row0 + x1) * 4 + c]);
                const int bottom = halfway(src[(row1 + x0) * 4 + c], src[(row1 + x1) * 4 + c]);
                out[(static_cast<size_t>(y) * hw + x) * 4 + c] = static_cast<uint8_t>(halfway(top, bottom));
            }
        }
    }
    return out;
}
}  // namespace

Texture::Texture(int width, int height, Color fill) : width_(width), height_(height) {
    pixels_.resize(static_cast<size_t>(width) * height * 4);
    const uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(rgba, rgba + 4, pixels_.begin() + i);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    pixels_.resize(static_cast<size_t>(width) * height * 4);
}

Texture::~Texture() { ReleaseGpu(); }

void Texture::ReleaseGpu() {
    if (glId_ && GpuContext::IsLive(glGeneration_)) glDeleteTextures(1, &glId_);
    glId_ = 0;
    glGeneration_ = 0;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color::Clear();
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Texture::Sample(Vec2 uv) const {
    if (width_ == 0 || height_ == 0) return Color::Clear();
    const float u = uv.x - std::floor(uv.x);
    const float v = uv.y - std::floor(uv.y);
    const int x = std::min(width_ - 1, static_cast<int>(u * width_));
    const int y = std::min(height_ - 1, static_cast<int>(v * height_));
    return GetPixel(x, y);
}

uint32_t Texture::NativeId() {
    const uint64_t live = GpuContext::Current();
    if (live == 0) return 0;
    if (glGeneration_ != live) {
        glId_ = 0;  // belongs to a context that is gone
        uploadedVersion_ = 0;
    }
    if (glId_ && uploadedVersion_ == version_) return glId_;
    if (!glId_) {
        glGenTextures(1, &glId_);
        glGeneration_ = live;
    }
    glBindTexture(GL_TEXTURE_2D, glId_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (width_ > 0 && height_ > 0 && !pixels_.empty()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    } else {
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    const bool mips = mipmaps && filter != TextureFilter::Point;
    if (mips && PowerOfTwo(width_) && PowerOfTwo(height_) && !pixels_.empty()) {
        std::vector<uint8_t> level = pixels_;
        for (int i = 1, w = width_, h = height_; w > 1 || h > 1; ++i) {
            level = HalfSize(level, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        }
    } else if (mips) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    const GLint wrapMode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
    GLint minFilter = GL_LINEAR;
    if (filter == TextureFilter::Point) {
        minFilter = GL_NEAREST;
    } else if (mips) {
        minFilter = filter == TextureFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    uploadedVersion_ = version_;
    return glId_;
}

}  // namespace platform
