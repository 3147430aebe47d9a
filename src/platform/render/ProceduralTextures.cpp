/*
 * Builds textures pixel by pixel on the CPU, either writing straight into a Texture or composing
 * shapes on a float canvas first. Shapes are distance functions: Painter turns a distance into
 * edge coverage, blends the colour over what is already there, and converts to 8-bit only in
 * ToTexture. Drawing order therefore decides what covers what. Text goes on last, after ToTexture,
 * because the font rasterizes into a finished Texture rather than into the canvas. Variation comes
 * from an integer hash instead of a random generator, so equal arguments give the same pattern
 * each time. The only state kept between calls is the static in SkyClouds.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace platform {
namespace {

// --- signed distances (negative inside), after the usual 2-D formulas ---------------------

float SdCircle(Vec2 p, float r) { return glm::length(p) - r; }

// The first term measures points outside the box and is zero inside; the second is the negative
// depth inside and zero outside. With half (2, 1), the point (5, 0.5) gives d = (3, -0.5) and
// distance 3, while the centre gives -1.
float SdBox(Vec2 p, Vec2 half) {
    const Vec2 d = glm::abs(p) - half;
    return glm::length(glm::max(d, Vec2{0})) + std::min(std::max(d.x, d.y), 0.0f);
}

// Projects p onto the line and clamps the fraction h to 0..1, so points past an end measure to
// that end. a and b must differ, or the division is by zero. The result is never negative; callers
// subtract a half width to give the segment thickness and round ends.
float SdSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// Signed distance to a closed outline, convex or not, in either winding. Needs at least one
// vertex, as v[0] is read at once. Distances stay squared until the single root at the end.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Flips the sign whenever this edge crosses the horizontal line through p on one
        // particular side of it. An odd number of flips means p is inside, which leaves s
        // negative.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Five-pointed star with a point straight up: r is the outer radius and rf sets how deep the
// notches are. Mirroring p across the star's symmetry axes folds the plane into one half-point, so
// a single edge is enough to measure against.
float SdStar5(Vec2 p, float r, float rf) {
    const Vec2 k1{0.809016994375f, -0.587785252292f};
    const Vec2 k2{-k1.x, k1.y};
    p.x = std::abs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const Vec2 ba = rf * Vec2{-k1.y, k1.x} - Vec2{0, 1};
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    const float sign = (p.y * ba.x - p.x * ba.y) < 0 ? -1.0f : 1.0f;
    return glm::length(p - ba * h) * sign;
}

// The heart has a fixed size: its tip is at the origin and its top is near y = 1.1. Callers scale
// and shift p to place it. Mirroring x means only the right half is computed.
float SdHeart(Vec2 p) {
    p.x = std::abs(p.x);
    auto dot2 = [](Vec2 v) { return glm::dot(v, v); };
    // Beyond the line x + y = 1 the nearest outline is the round lobe, a circle of radius 0.354
    // about (0.25, 0.75). Elsewhere it is the notch at (0, 1) or the straight 45-degree side.
    if (p.y + p.x > 1.0f) return std::sqrt(dot2(p - Vec2{0.25f, 0.75f})) - std::sqrt(2.0f) / 4.0f;
    const float m = 0.5f * std::max(p.x + p.y, 0.0f);
    const float d = std::sqrt(std::min(dot2(p - Vec2{0.0f, 1.0f}), dot2(p - Vec2{m, m})));
    return p.x - p.y < 0 ? -d : d;
}

// Maps a lattice point and seed to a repeatable value from 0 to 1 inclusive. The arithmetic is
// unsigned so that overflow wraps by definition and negative coordinates are accepted. Only 24
// bits are kept, as many as a float holds exactly.
float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise that tiles with the given period (in lattice cells).
float TileNoise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The % operator keeps the sign of its left side, hence the second step: with period 4, i
        // = -1 becomes (-1 + 4) % 4 = 3. Period must be above zero.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Eases the blend weights so the slope is zero at lattice points, which hides the cell grid
    // that plain linear blending would show.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// A float RGBA canvas with straight alpha; pixel (0, 0) is the bottom-left one, and
// shapes are given as signed distances in pixels (antialiased over one pixel).
class Painter {
public:
    Painter(int w, int h, Color fill = Color::Clear()) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // Draws c over the stored pixel. Because alpha is straight, the mixed colour is divided by the
    // resulting alpha: white at 0.5 over a clear pixel stays pure white with alpha 0.5 instead of
    // turning grey. x and y are not range-checked; Fill clips them before calling.
    void Blend(int x, int y, Color c, float coverage) {
        const float a = c.a * coverage;
        if (a <= 0) return;
        Color& d = px_[static_cast<size_t>(y) * w_ + x];
        const float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }

    // sdf(pixel centre) in pixels; colour(pixel centre) lets a shape carry a gradient.
    // Only pixels inside [lo, hi] (pixels; the whole picture by default) are visited.
    void Fill(const std::function<float(Vec2)>& sdf, const std::function<Color(Vec2)>& color, Vec2 lo = Vec2{-1e9f},
              Vec2 hi = Vec2{1e9f}) {
        // The box is widened by a pixel because an antialiased edge reaches half a pixel outside
        // its shape, then clipped to the canvas. x1 and y1 are exclusive. Bounds tighter than the
        // shape would cut it off.
        const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1), x1 = std::min(w_, static_cast<int>(std::ceil(hi.x)) + 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1), y1 = std::min(h_, static_cast<int>(std::ceil(hi.y)) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Vec2 p{x + 0.5f, y + 0.5f};
                // A centre lying exactly on the outline gets coverage 0.5, half a pixel inside
                // gives 1 and half a pixel outside gives 0. This holds only if sdf is measured in
                // pixels.
                const float cov = std::clamp(0.5f - sdf(p), 0.0f, 1.0f);
                if (cov > 0) Blend(x, y, color(p), cov);
            }
        }
    }
    void Fill(const std::function<float(Vec2)>& sdf, Color c, Vec2 lo = Vec2{-1e9f}, Vec2 hi = Vec2{1e9f}) {
        Fill(sdf, [c](Vec2) { return c; }, lo, hi);
    }

    // A shape given in a square frame: n in [-1, 1] over the shorter side, y up.
    void FillUnit(const std::function<float(Vec2)>& sdf, Color c) {
        const float half = std::min(w_, h_) * 0.5f;
        const Vec2 centre{w_ * 0.5f, h_ * 0.5f};
        // Multiplying the result by half turns unit distances back into pixels, keeping edges one
        // pixel soft at any size. On a 256-pixel canvas half is 128, so a 0.02 margin in a unit
        // shape is 2.56 pixels.
        Fill([&](Vec2 p) { return sdf((p - centre) / half) * half; }, c);
    }

    void Set(int x, int y, Color c) { px_[static_cast<size_t>(y) * w_ + x] = c; }
    Color Get(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

    // Clamps before scaling, since colours may go past 1 and would wrap in a byte, and rounds to
    // nearest: 0.5 becomes 128. Rows are copied in canvas order, bottom row first. The canvas is
    // unchanged and can be drawn on further.
    std::shared_ptr<Texture> ToTexture(const char* name) const {
        std::vector<uint8_t> rgba(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Color& c = px_[i];
            rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
        auto t = std::make_shared<Texture>(w_, h_, std::move(rgba));
        t->name = name;
        return t;
    }

private:
    int w_, h_;
    std::vector<Color> px_;
};

Color Grey(float v, float a = 1.0f) { return {v, v, v, a}; }

// Rasterizes text into a painter-made texture (font optional: no font, no text).
void DrawText(Texture& target, std::string_view text, float size, Vec2 centreTopDown, Color color, bool bold,
              float outline = 0, Color outlineColor = Color::Black()) {
    // y grows downwards for text, the opposite of Painter, so positions here are measured from the
    // top of the picture.
    std::shared_ptr<Font> font = Font::Get(bold);
    if (!font) return;
    const float w = font->MeasureWidth(text, size);
    const Vec2 topLeft{centreTopDown.x - w * 0.5f, centreTopDown.y - size * 0.5f};
    // The outline is twelve copies of the text shifted around a circle, 30 degrees apart. They
    // must come before the real text, which then covers their middle.
    if (outline > 0) {
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) / 12 * 6.2831853f;
            font->Rasterize(target, text, size, topLeft + Vec2{std::cos(a), std::sin(a)} * outline, outlineColor);
        }
    }
    font->Rasterize(target, text, size, topLeft, color);
}

}  // namespace

// Integer division finds the cell, so cells may differ by a pixel when size is not a multiple of
// cells. With size 64 and 8 cells, x = 7 is in cell 0 and x = 8 in cell 1. The cell at (0, 0)
// takes colour a.
std::shared_ptr<Texture> ProceduralTextures::Checker(int size, int cells, Color a, Color b) {
    auto t = std::make_shared<Texture>(size, size);
    cells = std::max(cells, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x * cells / size + y * cells / size) % 2) ? b : a);
    t->name = "Checker";
    return t;
}

// count is the number of colour pairs, hence the factor 2: size 64 with count 4 gives eight bands
// of 8 pixels, starting with a.
std::shared_ptr<Texture> ProceduralTextures::Stripes(int size, int count, Color a, Color b, bool vertical) {
    auto t = std::make_shared<Texture>(size, size);
    count = std::max(count, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, (((vertical ? x : y) * count * 2 / size) % 2) ? b : a);
    t->name = "Stripes";
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::TyreTread(int pattern, int width, int height) {
    constexpr int kRepeats = 24;  // tread blocks around the tyre
    const float cw = static_cast<float>(width) / kRepeats;
    const float H = static_cast<float>(height);
    const Color rubber = Grey(0.92f), groove = Grey(0.30f);
    // Wraps any integer into 0..4, negatives included: -1 becomes 4. This is why the default case
    // below handles just the last pattern.
    pattern = ((pattern % kTyreTreadCount) + kTyreTreadCount) % kTyreTreadCount;

    // Distance (pixels) to the nearest groove, negative inside one; s, t in cell units.
    auto segs = [&](Vec2 p, std::initializer_list<std::pair<Vec2, Vec2>> list, float halfWidth) {
        float d = 1e9f;
        for (int shift = -1; shift <= 1; ++shift)
            for (const auto& [a, b] : list) {
                const Vec2 pa{(a.x + shift) * cw, a.y * H}, pb{(b.x + shift) * cw, b.y * H};
                d = std::min(d, SdSegment(p, pa, pb) - halfWidth);
            }
        return d;
    };
    auto grooveDistance = [&](Vec2 p) -> float {
        switch (pattern) {
            case 0:
                return segs(p, {{{-1, 0.36f}, {2, 0.36f}}, {{-1, 0.64f}, {2, 0.64f}}, {{0, -0.1f}, {0, 0.36f}},
                                {{0, 0.64f}, {0, 1.1f}}, {{0.5f, 0.36f}, {0.5f, 0.64f}}},
                            H * 0.025f);
            case 1:
                return std::min(segs(p, {{{0, 0.38f}, {0.5f, 0.62f}}, {{0.5f, 0.62f}, {1, 0.38f}}}, H * 0.035f),
                                segs(p, {{{0.25f, -0.1f}, {0.25f, 0.22f}}, {{0.75f, 0.78f}, {0.75f, 1.1f}}}, H * 0.03f));
            case 2:
                return segs(p, {{{0.0f, 0.02f}, {0.6f, 0.5f}}, {{0.0f, 0.98f}, {0.6f, 0.5f}}}, H * 0.04f);
            case 3:
                return std::min(segs(p, {{{-1, 0.2f}, {2, 0.2f}}, {{-1, 0.4f}, {2, 0.4f}}, {{-1, 0.6f}, {2, 0.6f}},
                                         {{-1, 0.8f}, {2, 0.8f}}},
                                     H * 0.022f),
                                segs(p, {{{0.2f, 0.25f}, {0.6f, 0.35f}}, {{0.2f, 0.45f}, {0.6f, 0.55f}},
                                         {{0.2f, 0.65f}, {0.6f, 0.75f}}},
                                     H * 0.008f));
            default: {
                // Big staggered lugs: rubber inside the boxes, deep gaps around them.
                float inside = 1e9f;
                for (int shift = -1; shift <= 1; ++shift) {
                    inside = std::min(inside, SdBox(p - Vec2{(0.25f + shift) * cw, 0.3f * H}, Vec2{0.2f * cw, 0.26f * H}));
                    inside = std::min(inside, SdBox(p - Vec2{(0.75f + shift) * cw, 0.7f * H}, Vec2{0.2f * cw, 0.26f * H}));
                }
                // Negated because the boxes are the raised rubber: being outside them counts as
                // being inside a groove.
                return -inside;
            }
        }
    };
    Painter paint(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Folds x into the first cell, so grooveDistance has to describe only one of the 24
            // repeats. At width 256 a cell is 10.67 pixels, and the fold works on the fractional
            // width so repeats do not drift.
            const float cellX = std::fmod(static_cast<float>(x) + 0.5f, cw);
            const Vec2 p{cellX, y + 0.5f};
            const float cov = std::clamp(0.5f - grooveDistance(p), 0.0f, 1.0f);
            // Shoulders wear darker than the crown.
            const float edge = std::abs((y + 0.5f) / H - 0.5f) * 2.0f;
            const float grain = 0.96f + 0.04f * Hash(x, y, pattern);
            Color c = Lerp(rubber, groove, cov);
            const float k = grain * (1.0f - 0.12f * edge * edge);
            paint.Set(x, y, {c.r * k, c.g * k, c.b * k, 1});
        }
    }
    auto t = paint.ToTexture("TyreTread");
    return t;
}

// Motifs are laid out in the -1..1 frame of FillUnit, white shape first and details over it.
// Number returns early because its digits go onto the finished texture; the others share the
// conversion at the end. number is ignored by the other motifs.
std::shared_ptr<Texture> ProceduralTextures::Sticker(StickerMotif motif, int size, int number) {
    Painter paint(size, size);
    const Color white = Color::White(), detail = Grey(0.78f), dark = Grey(0.16f);
    switch (motif) {
        case StickerMotif::Star:
            // Adding 0.08 to n.y moves the star down by that much. Subtracting 0.02 grows the
            // shape slightly and rounds its points.
            paint.FillUnit([](Vec2 n) { return SdStar5(n + Vec2{0, 0.08f}, 0.92f, 0.45f) - 0.02f; }, white);
            paint.FillUnit([](Vec2 n) { return SdStar5(n + Vec2{0, 0.08f}, 0.5f, 0.45f); }, detail);
            break;
        case StickerMotif::Flame: {
            const std::vector<Vec2> outer = {{0.0f, -0.92f}, {0.48f, -0.78f}, {0.72f, -0.42f}, {0.68f, 0.02f}, {0.5f, 0.34f},
                                             {0.6f, 0.8f},   {0.3f, 0.45f},   {0.18f, 0.96f},  {0.0f, 0.5f},  {-0.18f, 0.82f},
                                             {-0.32f, 0.36f}, {-0.6f, 0.62f}, {-0.62f, 0.12f}, {-0.72f, -0.36f}, {-0.46f, -0.78f}};
            std::vector<Vec2> inner;
            // The inner flame is the same outline at 55 percent, shifted down: the tip (0.18,
            // 0.96) lands at about (0.10, 0.23).
            for (const Vec2& v : outer) inner.push_back(v * 0.55f + Vec2{0, -0.3f});
            paint.FillUnit([&](Vec2 n) { return SdPolygon(n, outer) - 0.03f; }, white);
            paint.FillUnit([&](Vec2 n) { return SdPolygon(n, inner) - 0.02f; }, detail);
            break;
        }
        case StickerMotif::Lightning: {
            const std::vector<Vec2> bolt = {{0.18f, 0.96f}, {-0.5f, -0.02f}, {-0.06f, -0.02f}, {-0.3f, -0.96f},
                                            {0.54f, 0.16f}, {0.09f, 0.16f},  {0.4f, 0.96f}};
            paint.FillUnit([&](Vec2 n) { return SdPolygon(n, bolt) - 0.015f; }, white);
            break;
        }
        case StickerMotif::Number: {
            paint.FillUnit([](Vec2 n) { return SdCircle(n, 0.94f); }, white);
            // Taking the absolute distance turns the disc into its outline, and the subtraction
            // gives it width: a ring from radius 0.795 to 0.845.
            paint.FillUnit([](Vec2 n) { return std::abs(SdCircle(n, 0.82f)) - 0.025f; }, dark);
            auto t = paint.ToTexture("Sticker");
            DrawText(*t, std::to_string(number), size * 0.72f, {size * 0.5f, size * 0.5f + size * 0.03f}, dark, true);
            return t;
        }
        case StickerMotif::Stripes:
            paint.FillUnit(
                [](Vec2 n) {
                    float d = 1e9f;
                    // 0.7071 makes the diagonal offset a true distance, so each band is 0.4 wide
                    // with gaps of 0.22. The max below then keeps only what lies within the
                    // rounded square.
                    for (float off : {-0.62f, 0.0f, 0.62f}) d = std::min(d, std::abs((n.x - n.y) * 0.7071f - off) - 0.2f);
                    return std::max(d, SdBox(n, Vec2{0.9f}) - 0.05f);
                },
                white);
            break;
        case StickerMotif::Circle:
            paint.FillUnit(
                [](Vec2 n) {
                    const float r = glm::length(n);
                    float d = r - 0.2f;
                    // With the centre dot of radius 0.2, this gives rings covering 0.4 to 0.6 and
                    // 0.72 to 0.92.
                    for (float ring : {0.5f, 0.82f}) d = std::min(d, std::abs(r - ring) - 0.1f);
                    return d;
                },
                white);
            break;
        case StickerMotif::Chevron:
            paint.FillUnit(
                [](Vec2 n) {
                    float d = 1e9f;
                    for (float y : {-0.55f, 0.0f, 0.55f})
                        d = std::min({d, SdSegment(n, {-0.7f, y - 0.3f}, {0.0f, y + 0.3f}) - 0.13f,
                                      SdSegment(n, {0.7f, y - 0.3f}, {0.0f, y + 0.3f}) - 0.13f});
                    return d;
                },
                white);
            break;
        case StickerMotif::Heart:
            // Scaling n shrinks the heart, and dividing by the same 1.05 restores true distances.
            // The 0.55 shift puts the middle of the heart, rather than its tip, at the centre.
            paint.FillUnit([](Vec2 n) { return SdHeart(n * 1.05f + Vec2{0, 0.55f}) / 1.05f; }, white);
            paint.FillUnit([](Vec2 n) { return SdCircle(n - Vec2{-0.35f, 0.2f}, 0.12f); }, detail);
            break;
        case StickerMotif::Checker:
            paint.FillUnit(
                [](Vec2 n) {
                    // Splits the frame into five cells a side, each 0.4 wide. Cells of the wrong
                    // parity return a huge distance and are left for the dark pass below, which
                    // must use the same formula to fill exactly those.
                    const int cx = static_cast<int>(std::floor((n.x + 1) * 2.5f)), cy = static_cast<int>(std::floor((n.y + 1) * 2.5f));
                    return ((cx + cy) % 2 == 0) ? SdBox(n, Vec2{0.9f}) - 0.06f : 1e9f;
                },
                white);
            paint.FillUnit(
                [](Vec2 n) {
                    const int cx = static_cast<int>(std::floor((n.x + 1) * 2.5f)), cy = static_cast<int>(std::floor((n.y + 1) * 2.5f));
                    return ((cx + cy) % 2 != 0) ? SdBox(n, Vec2{0.9f}) - 0.06f : 1e9f;
                },
                dark);
            break;
    }
    return paint.ToTexture("Sticker");
}

std::shared_ptr<Texture> ProceduralTextures::RoadMarkings(const RoadMarkingOptions& o, int width, int height) {
    Painter paint(width, height);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float n = TileNoise(x / 8.0f, y / 8.0f, std::max(1, width / 8), 3) * 0.6f +
                            TileNoise(x / 2.0f, y / 2.0f, std::max(1, width / 2), 5) * 0.4f;
            // The weights 0.6 and 0.4 keep n within 0..1, so brightness varies by at most 10
            // percent either way. The base is written opaque, and blending worn lines over it
            // leaves the texture opaque.
            const float k = 0.9f + 0.2f * n;
            paint.Set(x, y, {o.asphalt.r * k, o.asphalt.g * k, o.asphalt.b * k, 1});
        }
    }
    // Paint wears unevenly: modulate line alpha with noise.
    auto wear = [&](Vec2 p) { return 0.82f + 0.18f * TileNoise(p.x / 3.0f, p.y / 3.0f, std::max(1, width / 3), 9); };
    if (o.edgeLines) {
        for (float u : {0.055f, 0.945f}) {
            paint.Fill([&](Vec2 p) { return std::abs(p.x - u * W) - W * 0.018f; },
                       [&](Vec2 p) { Color c = o.edgeColor; c.a = wear(p); return c; });
        }
    }
    if (o.dashedCentre) {
        // The dash is centred in the repeat, so the gap is split between both ends and joins up
        // across repeats. At height 256 and a fraction of 0.5 it covers 64 to 192; at 1 the line
        // is unbroken.
        const float dash = std::clamp(o.dashFraction, 0.05f, 1.0f) * H;
        paint.Fill([&](Vec2 p) { return SdBox(p - Vec2{W * 0.5f, H * 0.5f}, Vec2{W * 0.016f, dash * 0.5f}); },
                   [&](Vec2 p) { Color c = o.centreColor; c.a = wear(p); return c; });
    }
    auto t = paint.ToTexture("RoadMarkings");
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::Splash(int width, int height) {
    Painter paint(width, height);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const Color skyTop = Color::Hex(0x173563), skyLow = Color::Hex(0xF3A35C);
    for (int y = 0; y < height; ++y) {
        // The exponent below 1 lifts the blend towards the upper colour sooner: halfway up, t is
        // about 0.57.
        const float t = std::pow(y / H, 0.8f);
        for (int x = 0; x < width; ++x) paint.Set(x, y, Lerp(skyLow, skyTop, t));
    }
    const Vec2 sun{W * 0.74f, H * 0.42f};
    paint.Fill([&](Vec2 p) { return SdCircle(p - sun, H * 0.2f); },
               [&](Vec2 p) { return Color{1.0f, 0.85f, 0.55f, 0.35f * (1.0f - glm::length(p - sun) / (H * 0.2f))}; },
               sun - H * 0.2f, sun + H * 0.2f);
    paint.Fill([&](Vec2 p) { return SdCircle(p - sun, H * 0.075f); }, Color::Hex(0xFFE7A8), sun - H * 0.075f, sun + H * 0.075f);

    // Two ranges of faceted hills.
    auto ridge = [&](float base, float amp, int seed, int peaks) {
        std::vector<Vec2> poly{{-2, -2}};
        for (int i = 0; i <= peaks; ++i) {
            const float x = W * i / peaks;
            poly.push_back({x, H * (base + amp * (0.4f + 0.6f * Hash(i, seed, 11)))});
        }
        poly.push_back({W + 2, -2});
        return poly;
    };
    const auto far = ridge(0.3f, 0.16f, 1, 9), nearHills = ridge(0.2f, 0.12f, 2, 7);
    // The upper limits save work and must stay above the highest possible top: 0.46 H for the far
    // range and 0.32 H for the near one. Raising base or amp means raising these too.
    paint.Fill([&](Vec2 p) { return SdPolygon(p, far); }, Color::Hex(0x5A5C94), {0, 0}, {W, H * 0.5f});
    paint.Fill([&](Vec2 p) { return SdPolygon(p, nearHills); }, Color::Hex(0x2F6B4F), {0, 0}, {W, H * 0.36f});
    // Road.
    paint.Fill([&](Vec2 p) { return SdBox(p - Vec2{W * 0.5f, H * 0.1f}, Vec2{W, H * 0.065f}); }, Color::Hex(0x3A3C42),
               {0, H * 0.03f}, {W, H * 0.17f});
    for (int i = 0; i < 12; ++i) {
        const Vec2 c{W * (i + 0.25f) / 12, H * 0.1f}, half{W * 0.022f, H * 0.006f};
        paint.Fill([&](Vec2 p) { return SdBox(p - c, half); }, Color::Hex(0xF2C230), c - half, c + half);
    }

    // The car carrier: cab, two decks, wheels, and three cars aboard.
    const float ground = H * 0.14f;
    const float truckX = W * 0.2f;
    // x and y are the lower left corner. The box is shrunk by r and the distance grown by r, which
    // rounds the corners without changing the outer size. r must not exceed half the shorter side.
    auto box = [&](float x, float y, float w, float h, Color c, float r = 0) {
        paint.Fill([&](Vec2 p) { return SdBox(p - Vec2{x + w * 0.5f, y + h * 0.5f}, Vec2{w * 0.5f - r, h * 0.5f - r}) - r; }, c,
                   {x, y}, {x + w, y + h});
    };
    // Truck sizes are in hundredths of the picture height, so the truck keeps its proportions at
    // any resolution.
    const float unit = H * 0.01f;
    box(truckX + 52 * unit, ground + 3 * unit, 14 * unit, 14 * unit, Color::Hex(0xD7352B), unit * 1.5f);  // cab
    box(truckX + 58 * unit, ground + 10 * unit, 7 * unit, 5 * unit, Color::Hex(0x9FD0E8), unit * 0.6f);   // window
    box(truckX, ground + 4 * unit, 52 * unit, 2 * unit, Color::Hex(0x5B6068));                                // chassis
    box(truckX, ground + 15 * unit, 50 * unit, 1.4f * unit, Color::Hex(0xB8BDC4));                           // upper deck
    for (float px : {1.0f, 16.0f, 32.0f, 48.0f}) box(truckX + px * unit, ground + 6 * unit, 1.4f * unit, 10 * unit, Color::Hex(0x8C929A));
    auto car = [&](float x, float y, Color c) {
        box(x, y, 14 * unit, 4 * unit, c, unit * 1.2f);
        box(x + 3 * unit, y + 3 * unit, 7 * unit, 3.2f * unit, c, unit * 1.2f);
        box(x + 4 * unit, y + 3.8f * unit, 5 * unit, 1.8f * unit, Color::Hex(0xBFE3F2), unit * 0.5f);
    };
    // Heights follow the decks: the chassis top is at 4 + 2 = 6 units and the upper deck's at 15 +
    // 1.4 = 16.4. Moving a deck means moving its cars.
    car(truckX + 3 * unit, ground + 6.2f * unit, Color::Hex(0x2E86DE));
    car(truckX + 27 * unit, ground + 6.2f * unit, Color::Hex(0xF5B727));
    car(truckX + 12 * unit, ground + 16.4f * unit, Color::Hex(0x35B563));
    // Wheels come after the chassis so that they cover its lower edge; the pale hub goes over the
    // dark tyre.
    for (float wx : {6.0f, 18.0f, 38.0f, 58.0f}) {
        const Vec2 c{truckX + wx * unit, ground + 3 * unit};
        paint.Fill([&](Vec2 p) { return SdCircle(p - c, 3.2f * unit); }, Color::Hex(0x1B1C1F), c - 3.2f * unit, c + 3.2f * unit);
        paint.Fill([&](Vec2 p) { return SdCircle(p - c, 1.3f * unit); }, Color::Hex(0xA9AEB5), c - 1.3f * unit, c + 1.3f * unit);
    }
    auto t = paint.ToTexture("Splash");
    DrawText(*t, "BREVLO", H * 0.24f, {W * 0.5f, H * 0.2f}, Color::White(), true, H * 0.008f, Color::Hex(0x1A2440));
    DrawText(*t, "CAR TRANSPORT", H * 0.075f, {W * 0.5f, H * 0.36f}, Color::Hex(0xFFE2A8), true, H * 0.004f,
             Color::Hex(0x1A2440));
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::Text(std::string_view text, float size, Color color, bool bold, int padding) {
    std::shared_ptr<Font> font = Font::Get(bold);
    // Without a font the width is estimated at half of size per byte, and the texture comes back
    // fully transparent rather than null.
    const float w = font ? font->MeasureWidth(text, size) : size * text.size() * 0.5f;
    const int tw = static_cast<int>(std::ceil(w)) + padding * 2 + 2;
    const int th = static_cast<int>(std::ceil(size)) + padding * 2;
    // Transparent pixels still carry the text colour, so filtering at glyph edges does not mix in
    // another colour. A measured width of 40.3 at size 16 with padding 4 gives 51 by 24 pixels.
    auto t = std::make_shared<Texture>(tw, th, Color{color.r, color.g, color.b, 0});
    if (font) font->Rasterize(*t, text, size, {static_cast<float>(padding), static_cast<float>(padding)}, color);
    t->name = "Text";
    t->wrap = TextureWrap::Clamp;
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::CloudNoise(int size, int seed) {
    auto t = std::make_shared<Texture>(size, size);
    std::vector<float> v(static_cast<size_t>(size) * size);
    float lo = 1e9f, hi = -1e9f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float sum = 0, amp = 0.5f;
            // Five layers, doubling in detail and halving in strength. Coordinates reach exactly
            // period at x = size, so opposite edges match in every layer.
            for (int octave = 0, period = 4; octave < 5; ++octave, period *= 2, amp *= 0.5f)
                sum += amp * TileNoise(x * period / static_cast<float>(size), y * period / static_cast<float>(size), period,
                                       seed + octave);
            v[static_cast<size_t>(y) * size + x] = sum;
            lo = std::min(lo, sum);
            hi = std::max(hi, sum);
        }
    }
    std::vector<uint8_t>& px = t->MutablePixels();
    for (size_t i = 0; i < v.size(); ++i) {
        // Stretches the result to the full 0..1 range, since summed noise rarely reaches either
        // end. The small floor avoids dividing by zero when the picture is flat.
        const float n = (v[i] - lo) / std::max(hi - lo, 1e-6f);
        px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
        px[i * 4 + 3] = static_cast<uint8_t>(std::lround(n * 255));
    }
    t->Apply();
    t->name = "CloudNoise";
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::SkyClouds() {
    // A local static is initialised once even if threads arrive together, with later ones waiting
    // for the first. Callers share this texture, so a change made through one pointer is seen by
    // the others.
    static const std::shared_ptr<Texture> clouds = Texture::KeptOnGpu([] { return CloudNoise(256); });
    return clouds;
}

std::shared_ptr<Texture> ProceduralTextures::Disc(int size, float innerFraction) {
    Painter paint(size, size);
    paint.FillUnit(
        [innerFraction](Vec2 n) {
            const float r = glm::length(n);
            const float outer = r - 0.98f;
            // The max cuts the hole out of the disc. innerFraction is relative to the outer radius
            // of 0.98, so 0.5 gives a hole of radius 0.49. The 0.02 margin leaves room for the
            // soft edge.
            return innerFraction > 0 ? std::max(outer, innerFraction * 0.98f - r) : outer;
        },
        Color::White());
    auto t = paint.ToTexture("Disc");
    t->wrap = TextureWrap::Clamp;
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::Gradient(int width, int height, Color bottom, Color top) {
    auto t = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y) {
        // Dividing by height - 1 makes the last row exactly top. A single-row texture would divide
        // by zero, so it takes bottom.
        const Color c = Lerp(bottom, top, height > 1 ? static_cast<float>(y) / (height - 1) : 0.0f);
        for (int x = 0; x < width; ++x) t->SetPixel(x, y, c);
    }
    t->wrap = TextureWrap::Clamp;
    t->name = "Gradient";
    return t;
}

}  // namespace platform
