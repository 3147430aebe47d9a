#include "garage/StickerMotifs.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace brevlo {
namespace {

using platform::Vec2;

// Motif coordinates: x 0..2 along the sticker, y 0..1 up, so circles stay round on the
// 2:1 picture.
bool InPolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool Stripes(Vec2 p) { return (p.y > 0.28f && p.y < 0.42f) || (p.y > 0.58f && p.y < 0.72f); }

// Tongues of fire licking back from the front (x = 2) edge.
bool Flames(Vec2 p) {
    const float t = 1.0f - p.x / 2.0f;  // 0 at the front, 1 at the tail
    const float half = 0.42f * std::pow(1.0f - t, 0.6f) * (0.65f + 0.35f * std::cos(t * 22.0f));
    const float centre = 0.5f + 0.08f * std::sin(t * 9.0f);
    return std::fabs(p.y - centre) < half;
}

bool Star(Vec2 p) {
    std::vector<Vec2> poly;
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + i * kPi / 5;
        const float r = i % 2 ? 0.19f : 0.46f;
        poly.push_back({1.0f + r * std::cos(a), 0.5f + r * std::sin(a)});
    }
    return InPolygon(p, poly);
}

bool Bolt(Vec2 p) {
    static const std::vector<Vec2> kBolt{{0.15f, 0.62f}, {1.05f, 0.95f}, {0.95f, 0.6f}, {1.85f, 0.38f},
                                         {0.85f, 0.05f}, {0.98f, 0.42f}};
    return InPolygon(p, kBolt);
}

bool Roundel(Vec2 p) {
    const float r = glm::length(p - Vec2{1.0f, 0.5f});
    return (r > 0.3f && r < 0.46f) || r < 0.16f;
}

bool Checker(Vec2 p) {
    if (p.y < 0.18f || p.y > 0.82f) return false;
    const int cx = static_cast<int>(p.x * 5.0f);
    const int cy = static_cast<int>((p.y - 0.18f) / 0.16f);
    return (cx + cy) % 2 == 0;
}

// Three arrows pointing forward.
bool Arrows(Vec2 p) {
    for (float x0 : {0.25f, 0.8f, 1.35f}) {
        const float dx = p.x - x0;
        const float edge = 0.45f - std::fabs(p.y - 0.5f) * 0.9f;  // the arrow's leading line
        if (dx > edge - 0.22f && dx < edge && std::fabs(p.y - 0.5f) < 0.42f) return true;
    }
    return false;
}

using Motif = bool (*)(Vec2);
constexpr std::array<Motif, StickerMotifs::kCount> kMotifs{Stripes, Flames, Star, Bolt, Roundel, Checker, Arrows};
constexpr std::array<std::string_view, StickerMotifs::kCount> kNames{
    "StickerStripes", "StickerFlames", "StickerStar", "StickerBolt", "StickerRoundel", "StickerChecker", "StickerArrows"};

std::shared_ptr<platform::Texture> Draw(int slot) {
    auto texture = std::make_shared<platform::Texture>(StickerMotifs::kWidth, StickerMotifs::kHeight,
                                                       platform::Color::Clear());
    texture->name = std::string(kNames[slot]);
    texture->wrap = platform::TextureWrap::Clamp;
    for (int y = 0; y < StickerMotifs::kHeight; ++y)
        for (int x = 0; x < StickerMotifs::kWidth; ++x) {
            const Vec2 p{2.0f * (x + 0.5f) / StickerMotifs::kWidth, (y + 0.5f) / StickerMotifs::kHeight};
            if (kMotifs[slot](p)) texture->SetPixel(x, y, platform::Color::White());
        }
    texture->Apply();
    return texture;
}

}  // namespace

std::string_view StickerMotifs::Name(int slot) { return kNames[slot >= 0 && slot < kCount ? slot : 0]; }

std::shared_ptr<platform::Texture> StickerMotifs::Get(int slot) {
    if (slot < 0 || slot >= kCount) slot = 0;
    static std::array<std::shared_ptr<platform::Texture>, kCount> cache;
    if (!cache[slot]) cache[slot] = Draw(slot);
    return cache[slot];
}

}  // namespace brevlo
