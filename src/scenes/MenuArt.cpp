#include "scenes/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace brevlo {

using platform::Color;
using platform::Texture;
using platform::Vec2;

namespace {

// Pixels a shape can touch: its exact extent grown by a pixel for the antialiased edge.
struct Reach {
    Vec2 lo, hi;
    static Reach Everywhere() {
        constexpr float big = std::numeric_limits<float>::max();
        return {{-big, -big}, {big, big}};
    }
    static Reach Around(Vec2 centre, Vec2 half) {
        return {{centre.x - half.x - 1, centre.y - half.y - 1}, {centre.x + half.x + 1, centre.y + half.y + 1}};
    }
    static Reach Of(const std::vector<Vec2>& points) {
        Reach r{points.front(), points.front()};
        for (Vec2 p : points) {
            r.lo = {std::min(r.lo.x, p.x), std::min(r.lo.y, p.y)};
            r.hi = {std::max(r.hi.x, p.x), std::max(r.hi.y, p.y)};
        }
        return {{r.lo.x - 1, r.lo.y - 1}, {r.hi.x + 1, r.hi.y + 1}};
    }
};

// A picture being painted: straight-alpha colours, y up, painted back to front. Shapes
// are signed distances (negative inside, in pixels), so every edge is antialiased over
// one pixel whatever its angle.
class Painter {
public:
    Painter(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h), Color::Clear()) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // Paints `color(p)` wherever distance(p) < 0, blended over what is there. A shape
    // touches only the pixels inside `reach` (a box that holds it with a pixel to spare
    // for its antialiased edge): past it the distance is at least one pixel, so nothing
    // would be painted, and a small shape on a big picture costs its own size, not the
    // picture's.
    void Shape(const std::function<float(Vec2)>& distance, const std::function<Color(Vec2)>& color,
               const Reach& reach = Reach::Everywhere()) {
        // Clamped to the picture while still floats: Everywhere's bounds do not fit an int,
        // and casting them is undefined (unoptimised builds got INT_MIN, painting nothing).
        auto inside = [](float v, int size) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size))); };
        const int x0 = inside(std::floor(reach.lo.x), w_), x1 = inside(std::ceil(reach.hi.x), w_);
        const int y0 = inside(std::floor(reach.lo.y), h_), y1 = inside(std::ceil(reach.hi.y), h_);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Vec2 p{x + 0.5f, y + 0.5f};
                const float coverage = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
                if (coverage <= 0) continue;
                Color c = color(p);
                c.a *= coverage;
                Blend(x, y, c);
            }
        }
    }
    void Shape(const std::function<float(Vec2)>& distance, Color color, const Reach& reach = Reach::Everywhere()) {
        Shape(distance, [color](Vec2) { return color; }, reach);
    }

    std::shared_ptr<Texture> Finish(const char* name) const {
        auto t = std::make_shared<Texture>(w_, h_);
        t->name = name;
        t->wrap = platform::TextureWrap::Clamp;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) t->SetPixel(x, y, pixels_[static_cast<size_t>(y * w_ + x)]);
        t->Apply();
        return t;
    }

private:
    void Blend(int x, int y, Color src) {
        Color& dst = pixels_[static_cast<size_t>(y * w_ + x)];
        const float a = src.a + dst.a * (1 - src.a);
        if (a <= 0) return;
        auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
    }

    int w_, h_;
    std::vector<Color> pixels_;
};

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Distance to a box centred at c with half-size b and rounded corners r.
float RoundBox(Vec2 p, Vec2 c, Vec2 b, float r) {
    const Vec2 q{std::abs(p.x - c.x) - b.x + r, std::abs(p.y - c.y) - b.y + r};
    return Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Circle(Vec2 p, Vec2 c, float r) { return Length({p.x - c.x, p.y - c.y}) - r; }

// Distance to a polygon (any winding, simple), by edges and the even-odd rule.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = std::numeric_limits<float>::infinity();
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec2 e{v[i].x - v[j].x, v[i].y - v[j].y};
        const Vec2 w{p.x - v[j].x, p.y - v[j].y};
        const float t = std::clamp((w.x * e.x + w.y * e.y) / std::max(e.x * e.x + e.y * e.y, 1e-6f), 0.0f, 1.0f);
        d = std::min(d, Length({w.x - e.x * t, w.y - e.y * t}));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// The shapes above, painted where they can reach.
using Paint = std::function<Color(Vec2)>;
void FillCircle(Painter& p, Vec2 c, float r, const Paint& color) {
    p.Shape([=](Vec2 q) { return Circle(q, c, r); }, color, Reach::Around(c, {r, r}));
}
void FillRoundBox(Painter& p, Vec2 c, Vec2 b, float r, const Paint& color) {
    p.Shape([=](Vec2 q) { return RoundBox(q, c, b, r); }, color, Reach::Around(c, b));
}
void FillPolygon(Painter& p, const std::vector<Vec2>& v, const Paint& color) {
    p.Shape([&v](Vec2 q) { return Polygon(q, v); }, color, Reach::Of(v));
}
Paint Flat(Color c) {
    return [c](Vec2) { return c; };
}

std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner) {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = 3.14159265f * (0.5f + i * 0.2f);
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
    }
    return points;
}

// Distance to the segment from s to e.
float Segment(Vec2 q, Vec2 s, Vec2 e) {
    const Vec2 d{e.x - s.x, e.y - s.y}, w{q.x - s.x, q.y - s.y};
    const float t = std::clamp((w.x * d.x + w.y * d.y) / std::max(d.x * d.x + d.y * d.y, 1e-6f), 0.0f, 1.0f);
    return Length({w.x - d.x * t, w.y - d.y * t});
}

Color Mix(Color a, Color b, float t) { return platform::Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// One car in side view, nose to the right, wheels resting on y = ground.
void SideCar(Painter& p, float x, float ground, float length, Color body) {
    const float h = length * 0.22f;
    const float wheel = length * 0.11f;
    const Color dark = Mix(body, Color::Black(), 0.35f);
    FillRoundBox(p, {x, ground + wheel + h * 0.45f}, {length * 0.5f, h * 0.45f}, h * 0.3f,
                 [=](Vec2 q) { return q.y > ground + wheel + h * 0.55f ? body : dark; });
    const std::vector<Vec2> cabin = {{x - length * 0.3f, ground + wheel + h * 0.85f},
                                     {x + length * 0.22f, ground + wheel + h * 0.85f},
                                     {x + length * 0.08f, ground + wheel + h * 1.55f},
                                     {x - length * 0.18f, ground + wheel + h * 1.55f}};
    FillPolygon(p, cabin, Flat(body));
    const std::vector<Vec2> glass = {{x - length * 0.25f, ground + wheel + h * 0.92f},
                                     {x + length * 0.16f, ground + wheel + h * 0.92f},
                                     {x + length * 0.05f, ground + wheel + h * 1.45f},
                                     {x - length * 0.15f, ground + wheel + h * 1.45f}};
    FillPolygon(p, glass, Flat(Color::Hex(0x2f4560)));
    for (float side : {-0.3f, 0.3f}) {
        FillCircle(p, {x + side * length, ground + wheel}, wheel, Flat(Color::Hex(0x1c1c1c)));
        FillCircle(p, {x + side * length, ground + wheel}, wheel * 0.45f, Flat(Color::Hex(0xb8bec8)));
    }
}

}  // namespace

std::shared_ptr<Texture> MenuArt::Splash() {
    static std::shared_ptr<Texture> cached = [] {
        const int w = 960, h = 540;
        Painter p(w, h);
        const float horizon = h * 0.42f;
        // Sky: the game's day sky, deep at the top, pale at the horizon, and the sun's glow.
        p.Shape([](Vec2) { return -1.0f; },
                [=](Vec2 q) {
                    const float t = (q.y - horizon) / (h - horizon);
                    Color sky = Mix(Color::Hex(0xcfe3f2), Color::Hex(0x3f7fd0), t);
                    const float glow = std::exp(-Length({q.x - w * 0.78f, q.y - h * 0.72f}) / 90.0f);
                    return Mix(sky, Color::Hex(0xfff4d0), glow);
                });
        FillCircle(p, {w * 0.78f, h * 0.72f}, 34, Flat(Color::Hex(0xfffbe8)));
        // Soft clouds.
        for (auto [cx, cy, s] : {std::tuple{180.0f, 430.0f, 1.0f}, {470.0f, 470.0f, 0.7f}, {640.0f, 400.0f, 0.85f}}) {
            for (auto [dx, dy, r] : {std::tuple{-38.0f, 0.0f, 26.0f}, {0.0f, 12.0f, 36.0f}, {42.0f, 2.0f, 28.0f}})
                FillCircle(p, {cx + dx * s, cy + dy * s}, r * s, Flat(Color{1, 1, 1, 0.9f}));
        }
        // Far hills in blue-green haze, near hills in the map's grass.
        // Each reaches no higher than its crest, plus the pixel of its edge.
        auto below = [=](float crest) { return Reach{{0, 0}, {float(w), crest + 1}}; };
        p.Shape([=](Vec2 q) { return q.y - (horizon + 30 + 26 * std::sin(q.x * 0.012f) + 14 * std::sin(q.x * 0.031f + 1)); },
                Color::Hex(0x8fb8a8), below(horizon + 70));
        p.Shape([=](Vec2 q) { return q.y - (horizon + 6 + 18 * std::sin(q.x * 0.009f + 2)); }, Color::Hex(0x6aa84f),
                below(horizon + 24));
        p.Shape([=](Vec2 q) { return q.y - horizon; },
                [=](Vec2 q) { return Mix(Color::Hex(0x5b9a3c), Color::Hex(0x7cc05a), q.y / horizon); }, below(horizon));
        // Pines along the horizon.
        for (int i = 0; i < 14; ++i) {
            const float x = 30.0f + i * 71.0f + (i % 3) * 13.0f;
            if (x > 330 && x < 720) continue;  // leave the truck clear
            const float s = 0.8f + (i % 4) * 0.15f;
            FillPolygon(p, {{x - 16 * s, horizon - 4}, {x + 16 * s, horizon - 4}, {x, horizon + 58 * s}}, Flat(Color::Hex(0x2f6b3a)));
        }
        // The road towards the viewer, with its yellow centre line.
        const float roadTop = horizon - 40, roadBottom = 0;
        FillRoundBox(p, {w * 0.5f, (roadTop + roadBottom) * 0.5f}, {w * 0.6f, (roadTop - roadBottom) * 0.5f}, 0,
                     [=](Vec2 q) { return Mix(Color::Hex(0x3b3f45), Color::Hex(0x585d64), q.y / roadTop); });
        FillRoundBox(p, {w * 0.5f, roadTop + 3}, {w * 0.6f, 4}, 0, Flat(Color::Hex(0xc9c4ba)));
        for (int i = 0; i < 8; ++i)
            FillRoundBox(p, {70.0f + i * 120.0f, roadTop * 0.45f}, {34, 4}, 2, Flat(Color::Hex(0xf2c230)));
        // The car carrier: trailer with two decks of cars, then the cab on the right.
        const float ground = roadTop * 0.62f;
        const float wheelR = 22;
        const float trailerL = 250, trailerR = 660;
        const Color frame = Color::Hex(0x9aa3ad), frameDark = Color::Hex(0x5d6570);
        FillRoundBox(p, {(trailerL + trailerR) * 0.5f, ground + wheelR + 14}, {(trailerR - trailerL) * 0.5f, 9}, 3, Flat(frameDark));
        FillRoundBox(p, {(trailerL + trailerR) * 0.5f, ground + wheelR + 112}, {(trailerR - trailerL) * 0.5f - 10, 6}, 3, Flat(frame));
        for (float x = trailerL + 20; x <= trailerR - 10; x += 96)
            FillRoundBox(p, {x, ground + wheelR + 64}, {4, 54}, 2, Flat(frame));
        SideCar(p, 330, ground + wheelR + 14 + 9 - 10, 120, Color::Hex(0xe63946));
        SideCar(p, 470, ground + wheelR + 14 + 9 - 10, 120, Color::Hex(0xf1f1f1));
        SideCar(p, 600, ground + wheelR + 14 + 9 - 10, 110, Color::Hex(0x2a9d8f));
        SideCar(p, 360, ground + wheelR + 112 + 6 - 10, 118, Color::Hex(0xfca311));
        SideCar(p, 520, ground + wheelR + 112 + 6 - 10, 118, Color::Hex(0x3a6fd8));
        // Cab: orange, with a tall window and a bumper.
        const Color cab = Color::Hex(0xf08a24);
        FillRoundBox(p, {730, ground + wheelR + 70}, {58, 66}, 16,
                     [=](Vec2 q) { return q.y > ground + wheelR + 60 ? cab : Mix(cab, Color::Black(), 0.25f); });
        FillRoundBox(p, {748, ground + wheelR + 100}, {30, 24}, 7, Flat(Color::Hex(0x2f4560)));
        FillRoundBox(p, {786, ground + wheelR + 14}, {10, 10}, 3, Flat(Color::Hex(0xd8d2c8)));
        FillRoundBox(p, {700, ground + wheelR + 148}, {6, 14}, 3, Flat(Color::Hex(0x6d737b)));
        for (float x : {290.0f, 350.0f, 590.0f, 700.0f, 760.0f}) {
            FillCircle(p, {x, ground + wheelR}, wheelR, Flat(Color::Hex(0x1c1c1c)));
            FillCircle(p, {x, ground + wheelR}, wheelR * 0.45f, Flat(Color::Hex(0xc9ced6)));
        }
        // A shadow under the truck.
        FillRoundBox(p, {525, ground + 1}, {300, 5}, 5, Flat(Color{0, 0, 0, 0.25f}));
        return p.Finish("Splash");
    }();
    return cached;
}

namespace {

std::shared_ptr<Texture> Star(bool filled) {
    Painter p(128, 128);
    const auto outer = StarPoints({64, 62}, 60, 25);
    if (filled) {
        p.Shape([&](Vec2 q) { return Polygon(q, outer); },
                [](Vec2 q) { return Mix(Color::Hex(0xf08a24), Color::Hex(0xffd23f), q.y / 110.0f); });
        const auto shine = StarPoints({64, 66}, 40, 17);
        p.Shape([&](Vec2 q) { return Polygon(q, shine) + 0.0f * q.x; },
                [](Vec2 q) { return Color{1, 1, 0.85f, std::clamp((q.y - 60) / 60.0f, 0.0f, 0.45f)}; });
    } else {
        p.Shape([&](Vec2 q) { return Polygon(q, outer); }, Color::Hex(0x4a5a80));
        p.Shape([&](Vec2 q) { return Polygon(q, StarPoints({64, 62}, 48, 20)); }, Color::Hex(0x24335a));
    }
    return p.Finish(filled ? "StarFilled" : "StarEmpty");
}

}  // namespace

std::shared_ptr<Texture> MenuArt::StarFilled() {
    static std::shared_ptr<Texture> cached = Star(true);
    return cached;
}

std::shared_ptr<Texture> MenuArt::StarEmpty() {
    static std::shared_ptr<Texture> cached = Star(false);
    return cached;
}

std::shared_ptr<Texture> MenuArt::Padlock() {
    static std::shared_ptr<Texture> cached = [] {
        Painter p(128, 128);
        // Shackle: a thick arc over the body.
        p.Shape([](Vec2 q) {
                    const float ring = std::abs(Circle(q, {64, 78}, 28)) - 9;
                    return q.y < 70 ? std::max(ring, 70 - q.y) : ring;
                },
                Color::Hex(0xc9ced6));
        p.Shape([](Vec2 q) { return RoundBox(q, {64, 48}, {42, 34}, 10); },
                [](Vec2 q) { return Mix(Color::Hex(0xd9860f), Color::Hex(0xffc13b), q.y / 82.0f); });
        p.Shape([](Vec2 q) { return std::min(Circle(q, {64, 54}, 9), RoundBox(q, {64, 38}, {4, 12}, 3)); },
                Color::Hex(0x5a3a08));
        return p.Finish("Padlock");
    }();
    return cached;
}

std::shared_ptr<Texture> MenuArt::Gear() {
    static std::shared_ptr<Texture> cached = [] {
        Painter p(128, 128);
        p.Shape([](Vec2 q) {
                    const Vec2 d{q.x - 64, q.y - 64};
                    const float angle = std::atan2(d.y, d.x);
                    const float teeth = 46 + 9 * std::clamp(std::cos(angle * 8) * 2.2f, -1.0f, 1.0f);
                    const float outer = Length(d) - teeth;
                    return std::max(outer, -(Length(d) - 18));
                },
                Color::White());
        return p.Finish("Gear");
    }();
    return cached;
}

std::shared_ptr<Texture> MenuArt::Share() {
    static std::shared_ptr<Texture> cached = [] {
        Painter p(128, 128);
        const Vec2 a{34, 64}, b{92, 96}, c{92, 32};
        p.Shape([=](Vec2 q) { return std::min(Segment(q, a, b), Segment(q, a, c)) - 6; }, Color::White());
        for (Vec2 dot : {a, b, c}) p.Shape([=](Vec2 q) { return Circle(q, dot, 17); }, Color::White());
        return p.Finish("Share");
    }();
    return cached;
}

std::shared_ptr<Texture> MenuArt::Tiles() {
    static std::shared_ptr<Texture> cached = [] {
        Painter p(128, 128);
        for (float x : {38.0f, 90.0f})
            for (float y : {38.0f, 90.0f}) p.Shape([=](Vec2 q) { return RoundBox(q, {x, y}, {22, 22}, 8); }, Color::White());
        return p.Finish("Tiles");
    }();
    return cached;
}

std::shared_ptr<Texture> MenuArt::Glow() {
    static std::shared_ptr<Texture> cached = [] {
        Painter p(128, 128);
        p.Shape([](Vec2) { return -1.0f; },
                [](Vec2 q) {
                    const float r = Length({q.x - 64, q.y - 64}) / 64.0f;
                    return Color{1, 1, 1, std::clamp(1 - r, 0.0f, 1.0f) * std::clamp(1 - r, 0.0f, 1.0f)};
                });
        return p.Finish("Glow");
    }();
    return cached;
}

std::shared_ptr<Texture> MenuArt::Vignette() {
    static std::shared_ptr<Texture> cached = [] {
        Painter p(4, 128);
        p.Shape([](Vec2) { return -1.0f; },
                [](Vec2 q) { return Color{0.03f, 0.06f, 0.14f, std::clamp(0.85f - q.y / 128.0f, 0.0f, 1.0f)}; });
        return p.Finish("Vignette");
    }();
    return cached;
}

namespace {

constexpr Color kTyreRubber = Color::Hex(0x22262e);
constexpr Color kTreadRubber = Color::Hex(0xd3d8e0);

// A tyre head on, 128 x 128: its tread face runs up the picture. The tread is painted
// as the raised rubber (light) over the tyre's dark grooves.
std::shared_ptr<Texture> PaintTread(int style) {
    Painter p(128, 128);
    const Vec2 mid{64, 64};
    // The tread face: a tall rounded band; the lugs of the off-road style stand proud of it.
    const float halfWidth = style == 4 ? 34.0f : 40.0f;
    p.Shape([=](Vec2 q) { return RoundBox(q, mid, {halfWidth, 60}, 18); }, kTyreRubber);
    // Rubber is only ever inside the face, a little in from its edge.
    auto inFace = [=](Vec2 q, float d) { return std::max(d, RoundBox(q, mid, {halfWidth - 5, 55}, 14)); };
    switch (style) {
        case 1:  // zigzag: a solid band cut by one bold zigzag groove and fine shoulder sipes
            p.Shape([=](Vec2 q) {
                        float groove = 1e9f;
                        for (int i = 0; i < 5; ++i) {
                            const float y0 = 4 + i * 30.0f;
                            groove = std::min({groove, Segment(q, {52, y0}, {76, y0 + 15}), Segment(q, {76, y0 + 15}, {52, y0 + 30})});
                        }
                        float sipes = 1e9f;
                        for (int i = 0; i < 8; ++i) {
                            const float y = 10 + i * 15.0f;
                            sipes = std::min({sipes, Segment(q, {26, y}, {38, y + 6}), Segment(q, {90, y + 6}, {102, y})});
                        }
                        return inFace(q, -std::min(groove - 5.5f, sipes - 2.0f));
                    },
                    kTreadRubber);
            break;
        case 2:  // directional V: stacked chevrons pointing the way the tyre rolls
            p.Shape([=](Vec2 q) {
                        float d = 1e9f;
                        for (int i = 0; i < 5; ++i) {
                            const float y = 2 + i * 27.0f;
                            d = std::min({d, Segment(q, {26, y}, {64, y + 20}), Segment(q, {64, y + 20}, {102, y})});
                        }
                        return inFace(q, d - 7);
                    },
                    kTreadRubber);
            break;
        case 3:  // ribs: four straight ribs between three long grooves
            p.Shape([=](Vec2 q) {
                        float groove = 1e9f;
                        for (float x : {44.0f, 64.0f, 84.0f}) groove = std::min(groove, std::abs(q.x - x) - 3.5f);
                        return inFace(q, -groove);
                    },
                    kTreadRubber);
            break;
        case 4:  // off-road: big staggered lugs with wide gaps, biting out past the shoulders
            p.Shape([=](Vec2 q) {
                        float d = 1e9f;
                        for (int i = -1; i < 5; ++i) {
                            const float y = 14 + i * 30.0f;
                            d = std::min(d, RoundBox(q, {43, y}, {17, 10}, 3));
                            d = std::min(d, RoundBox(q, {85, y + 15}, {17, 10}, 3));
                        }
                        return std::max(d, std::abs(q.y - 64) - 58);
                    },
                    kTreadRubber);
            break;
        default:  // street: a brick pattern of blocks either side of a centre groove
            p.Shape([=](Vec2 q) {
                        float d = 1e9f;
                        for (int i = -1; i < 6; ++i) {
                            const float y = 10 + i * 26.0f;
                            d = std::min(d, RoundBox(q, {46, y}, {14, 10}, 3));
                            d = std::min(d, RoundBox(q, {82, y + 13}, {14, 10}, 3));
                        }
                        return inFace(q, d);
                    },
                    kTreadRubber);
            break;
    }
    return p.Finish("TreadPictogram");
}

int TreadStyle(int style) { return style >= 0 && style < MenuArt::kTreadCount ? style : 0; }

}  // namespace

std::shared_ptr<Texture> MenuArt::Tread(int style) {
    static std::shared_ptr<Texture> cached[kTreadCount];
    std::shared_ptr<Texture>& t = cached[TreadStyle(style)];
    if (!t) t = PaintTread(TreadStyle(style));
    return t;
}

const char* MenuArt::TreadName(int style) {
    constexpr const char* kNames[kTreadCount] = {"STREET", "ZIGZAG", "ARROW", "RIBS", "OFF-ROAD"};
    return kNames[TreadStyle(style)];
}

}  // namespace brevlo
