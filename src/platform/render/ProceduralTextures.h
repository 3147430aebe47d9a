#pragma once

#include <memory>
#include <string_view>

#include "platform/math/Math.h"

namespace platform {

class Texture;

enum class StickerMotif { Star, Flame, Lightning, Number, Stripes, Circle, Chevron, Heart, Checker };
inline constexpr int kStickerMotifCount = 9;

// Road texture: u across the road (0 left edge .. 1 right edge), v along it; one
// texture repeat is RoadOptions::uvLength metres.
struct RoadMarkingOptions {
    bool dashedCentre = true;
    bool edgeLines = true;
    Color asphalt = Color::Hex(0x4A4D52);
    Color centreColor = Color::Hex(0xF2C230);
    Color edgeColor = Color::Hex(0xF4F4F0);
    float dashFraction = 0.5f;  // share of each repeat the centre dash covers
};

// Textures drawn in code. Every call makes a new texture (share the result). Motifs
// and treads are white on transparent or light grey, meant to be tinted by a
// material or sprite colour.
class ProceduralTextures {
public:
    static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
    static std::shared_ptr<Texture> Stripes(int size, int count, Color a, Color b, bool vertical = false);
    // Tyre tread around the circumference (u) and across the width (v), for a cylinder's
    // side. Patterns 0..kTyreTreadCount-1: blocks, zigzag, directional V, ribs, lugs.
    static constexpr int kTyreTreadCount = 5;
    static std::shared_ptr<Texture> TyreTread(int pattern, int width = 256, int height = 64);
    // A square decal, white (with light grey detail) on transparent.
    static std::shared_ptr<Texture> Sticker(StickerMotif motif, int size = 256, int number = 7);
    static std::shared_ptr<Texture> RoadMarkings(const RoadMarkingOptions& options = {}, int width = 128, int height = 256);
    // The title picture: a truck carrying cars over low-poly hills under the title.
    static std::shared_ptr<Texture> Splash(int width = 1024, int height = 512);
    // Text baked into a tightly sized texture (transparent around the glyphs).
    static std::shared_ptr<Texture> Text(std::string_view utf8, float size, Color color = Color::White(), bool bold = true,
                                         int padding = 4);
    // Tileable value-noise clouds in alpha, 0..1 (the sky's "_CloudTex").
    static std::shared_ptr<Texture> CloudNoise(int size = 256, int seed = 7);
    // The clouds of a sky without a cloud texture of its own: CloudNoise(256), made once
    // per run on first use, from any thread.
    static std::shared_ptr<Texture> SkyClouds();
    // A disc or ring (inner > 0), antialiased, white on transparent.
    static std::shared_ptr<Texture> Disc(int size, float innerFraction = 0.0f);
    // Vertical gradient, bottom to top.
    static std::shared_ptr<Texture> Gradient(int width, int height, Color bottom, Color top);
};

}  // namespace platform
