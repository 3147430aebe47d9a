#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class TextureWrap { Repeat, Clamp };
// Point: nearest texel. Bilinear: blends 4 texels within the nearest mip level.
// Trilinear: also blends between mip levels (twice the texel reads, which software GL
// pays for in full). `mipmaps` off samples only the full-size picture.
enum class TextureFilter { Point, Bilinear, Trilinear };
// Rgba8: four bytes a texel. Alpha8: one byte a texel, the alpha, under white, on the
// CPU and the GPU alike (a font's distance field needs nothing more: a quarter of the
// bytes, and shaders sample what an RGBA copy would give them).
enum class TextureFormat { Rgba8, Alpha8 };

// A picture (RGBA8, or alpha alone) kept on the CPU, uploaded to the GPU the first time a draw needs it
// (and again after Apply()). Pixel (0, 0) is the bottom-left corner, so uv (0, 0)
// samples it, as GL and the game's texture offsets expect.
//
// Shared by materials, UI images and sprites through std::shared_ptr. Creating and
// editing one needs no GL context; only drawing does.
class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::Clear());
    // rgba holds width * height * 4 bytes, bottom row first.
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // texels holds width * height texels of `format`, bottom row first.
    Texture(int width, int height, std::vector<uint8_t> texels, TextureFormat format);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Bilinear;
    bool mipmaps = true;

    // The texels as stored: RGBA for Rgba8, alpha alone for Alpha8.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Writable pixels; call Apply() afterwards so the GPU copy is refreshed.
    std::vector<uint8_t>& MutablePixels() { return pixels_; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // Reads with wrap-around in normalized coordinates, nearest texel (tests, CPU uses).
    Color Sample(Vec2 uv) const;
    // Marks the CPU pixels (and the wrap/filter flags) as changed.
    void Apply() { ++version_; }

    // For a picture nothing writes or reads on the CPU once it is drawn (a sticker, a
    // tread, the road markings): its pixels go as soon as they are on the GPU, and
    // `remake` makes the same texels again whenever another upload needs them (a new GL
    // context, an Apply). Until the first upload, and in a run that never draws, the
    // pixels stay. After they went, pixels() is empty and GetPixel reads clear.
    void ReleasePixelsOnceUploaded(std::function<std::vector<uint8_t>()> remake);
    // The texture `make` makes, whose pixels go once uploaded: `make` (which must give
    // the same picture every call) paints them again when they are needed.
    static std::shared_ptr<Texture> KeptOnGpu(const std::function<std::shared_ptr<Texture>()>& make);

    // --- renderer internals --------------------------------------------------------
    // The GL texture name, uploading first when needed. Needs a current GL context.
    virtual uint32_t NativeId();
    // True for a texture whose contents the GPU writes (a RenderTexture).
    virtual bool isRenderTarget() const { return false; }

protected:
    void ReleaseGpu();
    int width_ = 0;
    int height_ = 0;
    uint32_t glId_ = 0;
    uint64_t glGeneration_ = 0;

private:
    size_t BytesPerTexel() const { return format_ == TextureFormat::Alpha8 ? 1 : 4; }
    TextureFormat format_ = TextureFormat::Rgba8;
    std::vector<uint8_t> pixels_;
    std::function<std::vector<uint8_t>()> remake_;  // set: the pixels go once uploaded
    uint64_t version_ = 1;
    uint64_t uploadedVersion_ = 0;
};

}  // namespace platform
