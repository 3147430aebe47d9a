/*
 * Draws the tyre tread pictures from small functions that turn a point (u, v) on the tread into a
 * grey level. Make picks the function by style and samples it once per texel. The functions keep
 * no state, and their repeat counts around the tyre are whole numbers, so the pattern meets itself
 * where u wraps.
 */
#include "garage/TyreTreads.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace brevlo {
namespace {

constexpr float kRubber = 0.85f;
constexpr float kGroove = 0.2f;
constexpr float kShoulder = 0.62f;

float Fract(float x) { return x - std::floor(x); }

// Covers 7% of the width at each edge, which is four of the 64 texel rows per side.
bool InShoulder(float v) { return v < 0.07f || v > 0.93f; }

// Street: three straight circumferential grooves and fine sipes on the shoulders.
float Ribs(float u, float v) {
    for (float c : {0.3f, 0.5f, 0.7f})
        if (std::fabs(v - c) < 0.035f) return kGroove;
    if (InShoulder(v)) return kShoulder;
    if ((v < 0.22f || v > 0.78f) && Fract(u * 64.0f) < 0.12f) return kGroove;
    return kRubber;
}

// Sport: directional V grooves meeting on the centre line.
float Chevron(float u, float v) {
    if (InShoulder(v)) return kShoulder;
    // The distance from the centre line shifts the groove equally on both sides, forming the V: at
    // v = 0.25 or 0.75 the shift is 0.4 of a repeat.
    return Fract(u * 24.0f + std::fabs(v - 0.5f) * 1.6f) < 0.24f ? kGroove : kRubber;
}

// Off-road: big staggered knobs with wide gaps.
float Blocks(float u, float v) {
    const float across = v * 4.0f;
    const int row = static_cast<int>(across);
    // Odd rows move by half a block. At u = 0, row 0 starts in a gap while row 1 is in mid-block.
    const float around = u * 20.0f + (row % 2 ? 0.5f : 0.0f);
    const float cu = Fract(around);
    const float cv = Fract(across);
    const bool gap = cu < 0.22f || cv < 0.2f;
    return gap ? kGroove * 0.7f : kRubber;
}

// Rally: diagonal slashes in one direction around a plain centre rib.
float Slash(float u, float v) {
    if (std::fabs(v - 0.5f) < 0.08f) return kRubber;
    if (InShoulder(v)) return kShoulder;
    // v is not mirrored here, so the slashes lean the same way on both sides of the rib.
    return Fract(u * 30.0f + v * 2.5f) < 0.28f ? kGroove : kRubber;
}

// Slick: smooth, darker rubber with two bright racing bands.
float Slick(float u, float v) {
    if ((v > 0.12f && v < 0.2f) || (v > 0.8f && v < 0.88f)) return 1.0f;
    return 0.5f;
}

using Pattern = float (*)(float u, float v);
// Both tables are indexed by style and must keep the same order. Raising kStyleCount without a new
// entry still compiles, but leaves a null function and an empty name.
constexpr std::array<Pattern, TyreTreads::kStyleCount> kPatterns{Ribs, Chevron, Blocks, Slash, Slick};
constexpr std::array<std::string_view, TyreTreads::kStyleCount> kNames{"TyreRibs", "TyreChevron", "TyreBlocks",
                                                                       "TyreSlash", "TyreSlick"};

}  // namespace

std::string_view TyreTreads::Name(int style) {
    return kNames[style >= 0 && style < kStyleCount ? style : 0];
}

std::shared_ptr<platform::Texture> TyreTreads::Make(int style) {
    // Corrected before the style is used as an index into kPatterns.
    if (style < 0 || style >= kStyleCount) style = 0;
    auto texture = std::make_shared<platform::Texture>(kWidth, kHeight, platform::Color::White());
    texture->name = std::string(Name(style));
    const Pattern pattern = kPatterns[style];
    for (int y = 0; y < kHeight; ++y) {
        // Samples texel centres, so v runs from about 0.008 to 0.992 and Blocks stays within rows
        // 0 to 3.
        const float v = (y + 0.5f) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const float g = pattern((x + 0.5f) / kWidth, v);
            texture->SetPixel(x, y, {g, g, g, 1.0f});
        }
    }
    texture->Apply();
    return texture;
}

}  // namespace brevlo
