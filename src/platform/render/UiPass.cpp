#include "platform/render/UiPass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/Font.h"
#include "platform/render/GpuContext.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

constexpr float kModeTexture = 0, kModeGlyph = 1, kModeRoundRect = 2;

struct UiVertex {
    float x, y;
    float u, v;
    uint8_t color[4];
    float params[4];
};
static_assert(sizeof(UiVertex) == 36);

struct Batch {
    bool bigShape;     // a large flat shape alone: the program without a texture fetch
    uint32_t texture;  // 0: no texture needed (flat shapes join any batch)
    // A render texture, whose picture is only known once the cameras have drawn: its
    // name is looked up when the batch is drawn.
    Texture* target;
    int first;
    int count;
};

// Flat shapes larger than this (pixels) get the texture-free program; smaller ones
// stay in the running batch, since a draw costs more than their fetches.
constexpr float kBigShapeArea = 40000.0f;

// Opaque images smaller than this (pixels) do not hide the scene behind them: each
// rect costs every screen camera a scissored depth clear.
constexpr float kMinCoverArea = 128.0f * 128.0f;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool Inside(const Rect& a, const Rect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
}

// Rects that only touch share no pixel centre, so they do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A screen point turned about `pivot` by the angle with cosine `cs` and sine `sn`.
// Canvas rotations are counter-clockwise with y up; the screen's y runs down.
Vec2 Turned(Vec2 p, Vec2 pivot, float cs, float sn) {
    const Vec2 d = p - pivot;
    return pivot + Vec2{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
}

// The screen box of `r` turned by `rotation` about `pivot`.
Rect TurnedBounds(const Rect& r, float rotation, Vec2 pivot) {
    if (rotation == 0) return r;
    const float cs = std::cos(rotation), sn = std::sin(rotation);
    Vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (Vec2 p : {r.min(), Vec2{r.x + r.width, r.y}, r.max(), Vec2{r.x, r.y + r.height}}) {
        const Vec2 q = Turned(p, pivot, cs, sn);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return Rect::MinMax(lo, hi);
}

// `outer` less `holes` (inside it, edges on a common grid), as one quad per run of
// uncovered grid cells in each row.
void Subtract(const Rect& outer, const std::vector<Rect>& holes, std::vector<Rect>& out) {
    std::vector<float> xs{outer.x, outer.x + outer.width}, ys{outer.y, outer.y + outer.height};
    for (const Rect& h : holes) {
        xs.insert(xs.end(), {h.x, h.x + h.width});
        ys.insert(ys.end(), {h.y, h.y + h.height});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        float runStart = 0;
        bool inRun = false;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const Rect cell = Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
            const bool open = std::none_of(holes.begin(), holes.end(), [&](const Rect& h) { return Inside(cell, h); });
            if (open && !inRun) runStart = xs[i];
            if (!open && inRun) out.push_back(Rect::MinMax({runStart, ys[j]}, {xs[i], ys[j + 1]}));
            inRun = open;
        }
        if (inRun) out.push_back(Rect::MinMax({runStart, ys[j]}, {xs.back(), ys[j + 1]}));
    }
}

}  // namespace

struct UiPass::Impl {
    explicit Impl(ShaderLibrary& s) : shaders(s) {}
    ~Impl() {
        if (GpuContext::IsLive(generation)) {
            if (vao) glDeleteVertexArrays(1, &vao);
            if (vbo) glDeleteBuffers(1, &vbo);
        }
    }

    ShaderLibrary& shaders;
    uint64_t generation = 0;
    uint32_t vao = 0, vbo = 0;
    size_t vboBytes = 0;
    // What is drawn before the cameras (inside opaque UI, where the scene will not
    // draw) and what after them, each in draw order.
    struct Layer {
        std::vector<UiVertex> vertices;
        std::vector<Batch> batches;
    };
    Layer early, late;
    Layer* out = &late;
    bool earlyAllowed = false;
    bool uploaded = false;
    std::vector<Rect> cover;
    std::vector<Rect> coverSpans;  // the same pixels as full-height columns and full-width rows
    std::vector<Rect> lateBounds;  // boxes of what is drawn late, which nothing drawn early may overlap
    std::vector<Rect> pieces, rim;
    std::vector<GlyphQuad> glyphs;
    std::vector<Vec2> tris;  // one shape's triangles, kept so a frame does not allocate
    std::shared_ptr<Texture> white;
    int quads = 0, earlyQuads = 0;

    // Opens a batch unless the last one can take these vertices (texture 0 and no
    // target: a flat shape, which any batch but a big-shape one can take).
    void Reserve(uint32_t texture, bool bigShape = false, Texture* target = nullptr) {
        std::vector<Batch>& batches = out->batches;
        if (!batches.empty()) {
            Batch& last = batches.back();
            const bool flat = texture == 0 && !target;
            if (bigShape) {
                if (last.bigShape) return;
            } else if (!last.bigShape) {
                if (flat || (last.target == target && last.texture == texture)) return;
                if (last.texture == 0 && !last.target) {
                    last.texture = texture;
                    last.target = target;
                    return;
                }
            }
        }
        batches.push_back({bigShape, texture, target, static_cast<int>(out->vertices.size()), 0});
    }

    void Emit(const UiVertex& v) {
        out->vertices.push_back(v);
        ++out->batches.back().count;
    }

    // Sends what follows to the early layer if it lies wholly inside one covered span
    // and over nothing drawn late (which would then paint over it), else to the late one.
    // Render textures are not drawn early: this frame's picture is picked only as the
    // cameras draw.
    void ChooseLayer(const Rect& bounds, bool mayGoEarly = true) {
        const bool early = earlyAllowed && mayGoEarly &&
                           std::any_of(coverSpans.begin(), coverSpans.end(), [&](const Rect& c) { return Inside(bounds, c); }) &&
                           std::none_of(lateBounds.begin(), lateBounds.end(), [&](const Rect& l) { return Overlaps(bounds, l); });
        out = early ? &this->early : &late;
        if (!early) lateBounds.push_back(bounds);
    }

    // Opaque images that hide the scene behind them: flat (a texture may have holes),
    // whole, upright and large enough to be worth a depth clear on every screen camera.
    static bool Covers(const Image& image, const Rect& r, Color c, float rotation) {
        return !image.texture && c.a >= 1.0f && image.fillMethod == Image::FillMethod::None && rotation == 0 &&
               r.width * r.height >= kMinCoverArea;
    }

    static UiVertex Vertex(Vec2 p, Vec2 uv, Color c, const float params[4]) {
        UiVertex v{p.x, p.y, uv.x, uv.y, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, {params[0], params[1], params[2], params[3]}};
        return v;
    }

    // --- images ------------------------------------------------------------------------------

    // The filled part of the rect as a triangle list in unit coordinates.
    static void FillShape(const Image* image, std::vector<Vec2>& tris) {
        tris.clear();
        auto quad = [&](float x0, float y0, float x1, float y1) {
            tris.insert(tris.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}});
        };
        const float a = image ? image->fillAmount() : 1.0f;
        const Image::FillMethod method = image ? image->fillMethod : Image::FillMethod::None;
        if (method != Image::FillMethod::None && a <= 0) return;
        switch (method) {
            case Image::FillMethod::None: quad(0, 0, 1, 1); return;
            case Image::FillMethod::Horizontal:
                if (image->fillOrigin == Image::Right) {
                    quad(1 - a, 0, 1, 1);
                } else {
                    quad(0, 0, a, 1);
                }
                return;
            case Image::FillMethod::Vertical:
                if (image->fillOrigin == Image::Top) {
                    quad(0, 1 - a, 1, 1);
                } else {
                    quad(0, 0, 1, a);
                }
                return;
            case Image::FillMethod::Radial360: break;
        }
        // A fan from the centre to the rect's outline, with a point at every corner the
        // sweep passes, so the straight edges stay exact.
        static constexpr float kOriginDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        const float start = kOriginDeg[std::clamp(image->fillOrigin, 0, 3)];
        const float sweep = a * 360.0f;
        const float dir = image->fillClockwise ? -1.0f : 1.0f;
        auto wrap = [](float d) { return d - 360.0f * std::floor(d / 360.0f); };
        std::vector<float> steps{0.0f};
        for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
            const float progress = wrap((corner - start) * dir);
            if (progress > 0 && progress < sweep) steps.push_back(progress);
        }
        steps.push_back(sweep);
        std::sort(steps.begin(), steps.end());
        auto edgePoint = [&](float progress) {
            const float ang = glm::radians(start + dir * progress);
            const Vec2 d{std::cos(ang), std::sin(ang)};
            const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
            return Vec2{0.5f, 0.5f} + d * t;
        };
        for (size_t i = 0; i + 1 < steps.size(); ++i) {
            if (steps[i + 1] - steps[i] <= 1e-4f) continue;
            tris.insert(tris.end(), {{0.5f, 0.5f}, edgePoint(steps[i]), edgePoint(steps[i + 1])});
        }
    }

    // Draws triangles given in unit coordinates of `rect` (pixels, y down).
    void EmitShape(const std::vector<Vec2>& tris, const Rect& rect, Color color, Texture* texture, Vec4 uvRect,
                   float cornerRadiusPx, float rotationRad, Vec2 pivot) {
        if (tris.empty()) return;
        uint32_t tex = 0;
        Texture* target = nullptr;
        if (texture && texture->isRenderTarget()) {
            target = texture;
        } else if (texture) {
            glActiveTexture(GL_TEXTURE0);
            tex = texture->NativeId();
            if (!tex) return;
        }
        Reserve(tex, !texture && rect.width * rect.height > kBigShapeArea, target);
        const float cs = std::cos(rotationRad), sn = std::sin(rotationRad);
        const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
        const float radius = std::clamp(cornerRadiusPx, 0.0f, std::min(hw, hh));
        const float params[4] = {texture ? kModeTexture : kModeRoundRect, hw, hh, radius};
        for (const Vec2& n : tris) {
            Vec2 p{rect.x + n.x * rect.width, rect.y + (1.0f - n.y) * rect.height};
            if (rotationRad != 0) p = Turned(p, pivot, cs, sn);
            const Vec2 uv = texture ? Vec2{uvRect.x + n.x * uvRect.z, uvRect.y + n.y * uvRect.w}
                                    : Vec2{(n.x - 0.5f) * rect.width, (0.5f - n.y) * rect.height};
            Emit(Vertex(p, uv, color, params));
        }
        ++quads;
        if (out == &early) ++earlyQuads;
    }

    static float RollRadians(const Graphic& g) {
        const Quat q = g.transform().localRotation();
        if (std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f && std::abs(q.z) < 1e-6f) return 0;
        return glm::radians(ToEulerDegrees(q).z);
    }

    void DrawImage(const Image& image, float scale, std::vector<Vec2>& tris) {
        Rect r = image.ScreenRect();
        if (r.width <= 0 || r.height <= 0) return;
        const Color c = image.DisplayColor();
        if (c.a <= 0.002f) return;
        Texture* tex = image.texture.get();
        if (tex && image.preserveAspect && tex->width() > 0 && tex->height() > 0) {
            const float aspect = static_cast<float>(tex->width()) / tex->height();
            if (r.width / r.height > aspect) {
                const float w = r.height * aspect;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                const float h = r.width / aspect;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
        const RectTransform* rt = image.rectTransform();
        const Vec2 pivot = rt ? rt->ScreenPivot() : r.center();
        const float rotation = RollRadians(image);
        const float radius = image.cornerRadius * scale;
        if (earlyAllowed && Covers(image, r, c, rotation)) {
            // The covered middle and sides can go before the cameras; the rim, with its
            // rounded and antialiased edge, goes after them over the scene.
            pieces.clear();
            UiPass::AddCover(r, radius, pieces);
            rim.clear();
            Subtract(r, pieces, rim);
            pieces.insert(pieces.end(), rim.begin(), rim.end());
            for (const Rect& piece : pieces) {
                ChooseLayer(piece);
                const float u0 = (piece.x - r.x) / r.width, u1 = (piece.x + piece.width - r.x) / r.width;
                const float v0 = 1 - (piece.y + piece.height - r.y) / r.height, v1 = 1 - (piece.y - r.y) / r.height;
                tris.assign({{u0, v0}, {u0, v1}, {u1, v1}, {u0, v0}, {u1, v1}, {u1, v0}});
                EmitShape(tris, r, c, nullptr, {0, 0, 1, 1}, radius, 0, pivot);
            }
            return;
        }
        ChooseLayer(TurnedBounds(r, rotation, pivot), !(tex && tex->isRenderTarget()));
        FillShape(&image, tris);
        EmitShape(tris, r, c, tex, {0, 0, 1, 1}, radius, rotation, pivot);
    }

    void DrawRawImage(const RawImage& raw, std::vector<Vec2>& tris) {
        const Rect r = raw.ScreenRect();
        if (r.width <= 0 || r.height <= 0) return;
        const Color c = raw.DisplayColor();
        if (c.a <= 0.002f) return;
        FillShape(nullptr, tris);
        Texture* tex = raw.texture ? raw.texture.get() : white.get();
        const RectTransform* rt = raw.rectTransform();
        const Vec2 pivot = rt ? rt->ScreenPivot() : r.center();
        const float rotation = RollRadians(raw);
        ChooseLayer(TurnedBounds(r, rotation, pivot), !tex->isRenderTarget());
        EmitShape(tris, r, c, tex, raw.uvRect, 0, rotation, pivot);
    }

    // --- text -------------------------------------------------------------------------------

    void EmitGlyphs(Vec2 offset, Color color, float edge, float soft) {
        if (color.a <= 0.002f) return;
        const float params[4] = {kModeGlyph, edge, soft, 0};
        for (const GlyphQuad& g : glyphs) {
            const Vec2 tl{g.rect.x + offset.x, g.rect.y + offset.y};
            const Vec2 br{tl.x + g.rect.width, tl.y + g.rect.height};
            const Vec2 uvTl = g.uvTopLeft, uvBr = g.uvBottomRight;
            Emit(Vertex(tl, uvTl, color, params));
            Emit(Vertex({tl.x, br.y}, {uvTl.x, uvBr.y}, color, params));
            Emit(Vertex(br, uvBr, color, params));
            Emit(Vertex(tl, uvTl, color, params));
            Emit(Vertex(br, uvBr, color, params));
            Emit(Vertex({br.x, tl.y}, {uvBr.x, uvTl.y}, color, params));
            ++quads;
            if (out == &early) ++earlyQuads;
        }
    }

    struct TextLook {
        float size;
        TextAnchor anchor;
        bool wrap;
        float lineSpacing;
        Color color;
        bool outline = false;
        Color outlineColor;
        float outlinePx = 0;
        bool shadow = false;
        Color shadowColor;
        Vec2 shadowOffsetPx{0, 0};
    };

    void DrawText(std::string_view text, const Rect& box, bool bold, const TextLook& look) {
        if (text.empty() || look.size <= 0.5f || look.color.a <= 0.002f) return;
        std::shared_ptr<Font> font = Font::Get(bold);
        if (!font) return;
        glyphs.clear();
        font->Layout(text, look.size, box, look.anchor, look.wrap, look.lineSpacing, glyphs);
        if (glyphs.empty()) return;
        glActiveTexture(GL_TEXTURE0);
        const uint32_t tex = font->atlas()->NativeId();
        if (!tex) return;
        Vec2 lo = glyphs.front().rect.min(), hi = glyphs.front().rect.max();
        for (const GlyphQuad& g : glyphs) {
            lo = glm::min(lo, g.rect.min());
            hi = glm::max(hi, g.rect.max());
        }
        if (look.shadow) {
            lo = glm::min(lo, lo + look.shadowOffsetPx);
            hi = glm::max(hi, hi + look.shadowOffsetPx);
        }
        ChooseLayer(Rect::MinMax(lo, hi));
        Reserve(tex);
        const float perPx = font->FieldPerPixel(look.size);
        const float soft = std::min(0.7f * perPx, 0.25f);
        const float alpha = look.color.a;
        if (look.shadow) {
            Color sc = look.shadowColor;
            sc.a *= alpha;
            const float edge = look.outline ? Font::kEdge - look.outlinePx * perPx : Font::kEdge;
            EmitGlyphs(look.shadowOffsetPx, sc, std::max(edge, 0.08f), soft);
        }
        if (look.outline && look.outlinePx > 0) {
            Color oc = look.outlineColor;
            oc.a *= alpha;
            EmitGlyphs({0, 0}, oc, std::max(Font::kEdge - look.outlinePx * perPx, 0.08f), soft);
        }
        EmitGlyphs({0, 0}, look.color, Font::kEdge, soft);
    }

    void DrawTextGraphic(const Text& t, float scale) {
        const Rect r = t.ScreenRect();
        if (r.width <= 0 && r.height <= 0) return;
        TextLook look;
        look.size = t.fontSize * scale;
        look.anchor = t.alignment;
        look.wrap = t.wrap;
        look.lineSpacing = t.lineSpacing;
        look.color = t.DisplayColor();
        look.outline = t.outline;
        look.outlineColor = t.outlineColor;
        look.outlinePx = t.outlineWidth * scale;
        look.shadow = t.shadow;
        look.shadowColor = t.shadowColor;
        look.shadowOffsetPx = {t.shadowOffset.x * scale, -t.shadowOffset.y * scale};
        // Scaled rects (a pulsing label) scale the glyphs with them.
        const Vec2 lossy = t.rectTransform() ? t.rectTransform()->LossyScale() : Vec2{1, 1};
        const float k = std::min(std::abs(lossy.x), std::abs(lossy.y));
        if (k <= 0) return;
        look.size *= k;
        look.outlinePx *= k;
        DrawText(t.text, r, t.bold, look);
    }

    // --- frame --------------------------------------------------------------------------------

    void Prepare(const World& world, RenderStats& stats, bool drawEarly) {
        if (generation != GpuContext::Current()) {
            vao = vbo = 0;
            vboBytes = 0;
            generation = GpuContext::Current();
        }
        if (!white) white = std::make_shared<Texture>(1, 1, Color::White());
        for (Layer* layer : {&early, &late}) {
            layer->vertices.clear();
            layer->batches.clear();
        }
        out = &late;
        earlyAllowed = drawEarly;
        uploaded = false;
        cover.clear();
        coverSpans.clear();
        lateBounds.clear();
        quads = earlyQuads = 0;
        const float scale = Canvas::ScaleFactor();
        const std::vector<Graphic*>& graphics = Canvas::GraphicsInDrawOrder(world);
        // Covers first: what lies below an opaque image inside it may go early too,
        // since the image then paints over it in order.
        for (Graphic* g : graphics) {
            if (auto* image = dynamic_cast<Image*>(g)) {
                const Rect r = image->ScreenRect();
                if (Covers(*image, r, image->DisplayColor(), RollRadians(*image)))
                    UiPass::AddCover(r, image->cornerRadius * scale, cover, &coverSpans);
            }
        }
        for (Graphic* g : graphics) {
            if (auto* text = dynamic_cast<Text*>(g)) {
                DrawTextGraphic(*text, scale);
            } else if (auto* image = dynamic_cast<Image*>(g)) {
                DrawImage(*image, scale, tris);
            } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
                DrawRawImage(*raw, tris);
            }
        }
        for (const GUI::LabelCall& label : GUI::FrameLabels()) {
            TextLook look;
            look.size = static_cast<float>(label.style.fontSize);
            look.anchor = label.style.alignment;
            look.wrap = true;
            look.lineSpacing = 1.0f;
            look.color = label.style.textColor;
            DrawText(label.text, label.screenRect, false, look);
        }
        stats.uiQuads += quads;
        stats.uiEarlyQuads += earlyQuads;
    }

    void DrawEarly(int screenW, int screenH, RenderStats& stats) {
        if (early.vertices.empty()) return;
        DrawLayer(early, 0, screenW, screenH, stats);
        // Hand it to the rasterizer now, while the cameras are being sent.
        glFlush();
    }

    void Draw(int screenW, int screenH, RenderStats& stats) {
        DrawLayer(late, static_cast<int>(early.vertices.size()), screenW, screenH, stats);
    }

    // Both layers in one buffer, early first, sent once a frame.
    void Upload() {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            const GLsizei stride = sizeof(UiVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, params)));
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (uploaded) return;
        uploaded = true;
        const size_t earlyBytes = early.vertices.size() * sizeof(UiVertex);
        const size_t bytes = earlyBytes + late.vertices.size() * sizeof(UiVertex);
        if (bytes > vboBytes) vboBytes = std::max(bytes, vboBytes * 2);
        // A fresh store each frame (orphaning): the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_STREAM_DRAW);
        if (earlyBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(earlyBytes), early.vertices.data());
        if (!late.vertices.empty())
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(earlyBytes),
                            static_cast<GLsizeiptr>(bytes - earlyBytes), late.vertices.data());
    }

    // `base`: where the layer's vertices start in the buffer.
    void DrawLayer(const Layer& layer, int base, int screenW, int screenH, RenderStats& stats) {
        if (layer.vertices.empty()) return;
        ShaderProgram* general = shaders.Get(ProgramKind::Ui, 0);
        ShaderProgram* shapes = shaders.Get(ProgramKind::UiShape, 0);
        if (!general || !shapes) return;
        Upload();

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW, screenH);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const Vec2 screen{static_cast<float>(screenW), static_cast<float>(screenH)};
        for (ShaderProgram* p : {shapes, general}) {
            p->Use();
            p->Set(Uniform::ScreenSize, screen);
            p->Set(Uniform::UiTex, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        ShaderProgram* bound = general;
        const uint32_t whiteId = white->NativeId();
        for (const Batch& b : layer.batches) {
            if (b.count == 0) continue;
            ShaderProgram* want = b.bigShape ? shapes : general;
            if (want != bound) {
                want->Use();
                bound = want;
            }
            if (!b.bigShape) {
                uint32_t id = b.target ? b.target->NativeId() : b.texture;
                glBindTexture(GL_TEXTURE_2D, id ? id : whiteId);
            }
            glDrawArrays(GL_TRIANGLES, base + b.first, b.count);
            ++stats.uiBatches;
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }
};

UiPass::UiPass(ShaderLibrary& shaders) : impl_(std::make_unique<Impl>(shaders)) {}
UiPass::~UiPass() = default;

void UiPass::Render(const World& world, int screenWidth, int screenHeight, RenderStats& stats) {
    Prepare(world, stats, false);
    Draw(screenWidth, screenHeight, stats);
}

void UiPass::Prepare(const World& world, RenderStats& stats, bool drawEarly) { impl_->Prepare(world, stats, drawEarly); }

void UiPass::DrawEarly(int screenWidth, int screenHeight, RenderStats& stats) {
    impl_->DrawEarly(screenWidth, screenHeight, stats);
}

const std::vector<Rect>& UiPass::Cover() const { return impl_->cover; }

void UiPass::AddCover(const Rect& rect, float cornerRadiusPx, std::vector<Rect>& cover, std::vector<Rect>* spans) {
    const float radius = std::clamp(cornerRadiusPx, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    auto add = [](std::vector<Rect>* to, float left, float top, float right, float bottom) {
        if (to && right > left && bottom > top) to->push_back(Rect::MinMax({left, top}, {right, bottom}));
    };
    const float x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const float left = std::ceil(rect.x + 1), top = std::ceil(rect.y + 1);
    const float right = std::floor(x1 - 1), bottom = std::floor(y1 - 1);
    if (radius <= 0) {
        add(&cover, left, top, right, bottom);
        add(spans, left, top, right, bottom);
        return;
    }
    // The middle column at full height, then the two sides between their corners.
    const float innerLeft = std::ceil(rect.x + radius), innerRight = std::floor(x1 - radius);
    const float innerTop = std::ceil(rect.y + radius), innerBottom = std::floor(y1 - radius);
    add(&cover, innerLeft, top, innerRight, bottom);
    add(&cover, left, innerTop, innerLeft, innerBottom);
    add(&cover, innerRight, innerTop, right, innerBottom);
    add(spans, innerLeft, top, innerRight, bottom);
    add(spans, left, innerTop, right, innerBottom);
}

void UiPass::Draw(int screenWidth, int screenHeight, RenderStats& stats) { impl_->Draw(screenWidth, screenHeight, stats); }

}  // namespace platform
