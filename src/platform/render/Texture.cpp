#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <epoxy/gl.h>

#include "platform/render/GpuContext.h"

namespace platform {
namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Where each texel of a level `to` texels long samples the level above it, `from` texels
// long: the two parent texels and the 8-bit weight of the second. A texel centre maps to
// ((x + 0.5) * from / to - 0.5) parent texels, rounded to the nearest 1/256 (ties to
// even), as a bilinear sample with 8-bit weights places it. A side twice as long as its
// level below is sampled exactly halfway between two parents.
struct Tap {
    int first, second, weight;
};
std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (int x = 0; x < to; ++x) {
        // 256ths of a parent texel, kept as a fraction over `to` so nothing is rounded twice.
        const int64_t numerator = int64_t{2 * x + 1} * from * 128 - int64_t{128} * to;
        int64_t fixed = numerator / to;
        const int64_t twiceRemainder = 2 * (numerator - fixed * to);
        if (twiceRemainder > to || (twiceRemainder == to && (fixed & 1))) ++fixed;
        const int parent = static_cast<int>(fixed >> 8);
        taps[static_cast<size_t>(x)] = {std::clamp(parent, 0, from - 1), std::clamp(parent + 1, 0, from - 1),
                                        static_cast<int>(fixed & 255)};
    }
    return taps;
}

// The next smaller mip level of a picture of `channels` bytes a texel (RGBA8 or alpha
// alone), each side halved and rounded down:
// a bilinear sample of the level above at every texel centre, blended across and then
// down, each blend rounded. For sides that halve evenly that is the sample a software
// rasterizer's glGenerateMipmap takes, value for value; making the levels here spares
// the driver a blit pipeline compiled at its first use, which cost the first frame a
// tenth of a second. An odd side's weights may differ from a driver's by a 256th.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& src, int w, int h, size_t channels) {
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    const std::vector<Tap> across = Taps(w, hw), down = Taps(h, hh);
    std::vector<uint8_t> out(static_cast<size_t>(hw) * hh * channels);
    const auto blend = [](int a, int b, int weight) { return a + (((b - a) * weight + 128) >> 8); };
    for (int y = 0; y < hh; ++y) {
        const Tap& v = down[static_cast<size_t>(y)];
        const uint8_t* row0 = &src[static_cast<size_t>(v.first) * w * channels];
        const uint8_t* row1 = &src[static_cast<size_t>(v.second) * w * channels];
        uint8_t* dst = &out[static_cast<size_t>(y) * hw * channels];
        for (int x = 0; x < hw; ++x) {
            const Tap& u = across[static_cast<size_t>(x)];
            const size_t x0 = static_cast<size_t>(u.first) * channels, x1 = static_cast<size_t>(u.second) * channels;
            for (size_t c = 0; c < channels; ++c) {
                const int top = blend(row0[x0 + c], row0[x1 + c], u.weight);
                const int bottom = blend(row1[x0 + c], row1[x1 + c], u.weight);
                dst[static_cast<size_t>(x) * channels + c] = static_cast<uint8_t>(blend(top, bottom, v.weight));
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

Texture::Texture(int width, int height, std::vector<uint8_t> texels, TextureFormat format)
    : width_(width), height_(height), format_(format), pixels_(std::move(texels)) {
    pixels_.resize(static_cast<size_t>(width) * height * BytesPerTexel());
}

Texture::~Texture() { ReleaseGpu(); }

void Texture::ReleaseGpu() {
    if (glId_ && GpuContext::IsLive(glGeneration_)) glDeleteTextures(1, &glId_);
    glId_ = 0;
    glGeneration_ = 0;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (format_ == TextureFormat::Alpha8) {
        pixels_[static_cast<size_t>(y) * width_ + x] = ToByte(c.a);
        return;
    }
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color::Clear();
    if (format_ == TextureFormat::Alpha8) return {1, 1, 1, pixels_[static_cast<size_t>(y) * width_ + x] / 255.0f};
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
    if (remake_ && pixels_.empty()) {
        pixels_ = remake_();
        pixels_.resize(static_cast<size_t>(width_) * height_ * BytesPerTexel());
    }
    glBindTexture(GL_TEXTURE_2D, glId_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An alpha-only picture is one red byte a texel on the GPU too, read back as white
    // with that alpha: a shader samples exactly what an RGBA copy would give it.
    const bool alpha = format_ == TextureFormat::Alpha8 && !pixels_.empty();
    const GLint internal = alpha ? GL_R8 : GL_RGBA8;
    const GLenum layout = alpha ? GL_RED : GL_RGBA;
    if (alpha) {
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int c = 0; c < 4; ++c) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + c, swizzle[c]);
    }
    if (width_ > 0 && height_ > 0 && !pixels_.empty()) {
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, layout, GL_UNSIGNED_BYTE, pixels_.data());
    } else {
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    const bool mips = mipmaps && filter != TextureFilter::Point;
    if (mips && !pixels_.empty()) {
        std::vector<uint8_t> level = pixels_;
        for (int i = 1, w = width_, h = height_; w > 1 || h > 1; ++i) {
            level = HalfSize(level, w, h, BytesPerTexel());
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, i, internal, w, h, 0, layout, GL_UNSIGNED_BYTE, level.data());
        }
    }  // the 1 x 1 white stand-in is a whole chain as it is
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
    // swap with an empty one: clear() would keep the capacity, which is the memory.
    if (remake_) std::vector<uint8_t>().swap(pixels_);
    return glId_;
}

std::shared_ptr<Texture> Texture::KeptOnGpu(const std::function<std::shared_ptr<Texture>()>& make) {
    std::shared_ptr<Texture> t = make();
    t->ReleasePixelsOnceUploaded([make] { return std::move(make()->pixels_); });
    return t;
}

void Texture::ReleasePixelsOnceUploaded(std::function<std::vector<uint8_t>()> remake) {
    remake_ = std::move(remake);
    // Already on the GPU of the live context: nothing needs the pixels now.
    if (remake_ && glId_ && glGeneration_ == GpuContext::Current() && uploadedVersion_ == version_)
        std::vector<uint8_t>().swap(pixels_);
}

}  // namespace platform
