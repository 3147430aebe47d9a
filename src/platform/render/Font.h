#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"

namespace platform {

class Texture;

// One glyph placed by Layout: where it goes (pixels, y down) and its atlas cell.
struct GlyphQuad {
    Rect rect;      // top-left corner and size, in the layout's pixels
    Vec2 uvTopLeft;
    Vec2 uvBottomRight;
};

// A line of a wrapped text: bytes [begin, end) of the source and its width in pixels.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    float width = 0;
};

// The UI font (DejaVu Sans, regular or bold): glyph metrics for measuring and wrapping
// text, and a signed-distance-field atlas so one texture draws every size crisply and
// outlines cost nothing extra. Sizes are the line height in pixels (ascent + descent),
// which is how Text::fontSize and GUIStyle::fontSize are meant.
//
// Loading needs no GL context; the atlas uploads when first drawn.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The shared instance, loaded on first use; null (and a log line) when the font
    // file cannot be found or read.
    static std::shared_ptr<Font> Get(bool bold = false);
    // DejaVuSans.ttf / DejaVuSans-Bold.ttf looked up in $BREVLO_ASSETS/fonts, in
    // assets/fonts next to the executable (or up to two folders above it), then in the
    // system's DejaVu folder. Empty when none has it.
    static std::filesystem::path Locate(std::string_view fileName);
    // The font and its distance-field atlas. The atlas is read from "<font stem>.atlas"
    // beside the font (the build bakes it there) or in the cache folder, when its key
    // matches the font and the atlas settings; otherwise it is made, and written to
    // the cache folder for the next run.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    // Where made atlases are kept between runs (the data folder); empty: nowhere.
    static void SetCacheDir(std::filesystem::path dir);
    static std::filesystem::path AtlasFileName(const std::filesystem::path& fontFile);
    // Writes this font's atlas (what the build runs to bake it). False on failure.
    bool WriteAtlas(const std::filesystem::path& path) const;

    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }  // positive, below the baseline
    float MeasureWidth(std::string_view utf8, float size) const;
    // Breaks at '\n' and, when maxWidth > 0, at spaces (or inside a word longer than
    // the width) so no line is wider than maxWidth.
    std::vector<TextLine> Wrap(std::string_view utf8, float size, float maxWidth) const;
    // The same into `lines` (cleared first), whose capacity a caller can keep.
    void Wrap(std::string_view utf8, float size, float maxWidth, std::vector<TextLine>& lines) const;
    // Width of the widest line and the height of all lines (lineSpacing x size per line).
    Vec2 MeasureBlock(std::string_view utf8, float size, float maxWidth, float lineSpacing = 1.0f) const;
    // Glyphs laid out inside `box` (pixels, y down), aligned by `anchor`.
    void Layout(std::string_view utf8, float size, const Rect& box, TextAnchor anchor, bool wrap, float lineSpacing,
                std::vector<GlyphQuad>& out) const;

    // The atlas: the distance field as an alpha-only texture (0.5 on the outline, rising
    // inside), one byte a texel on the CPU.
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    static constexpr float kEdge = 128.0f / 255.0f;
    // Change of the atlas value per pixel of distance when drawn at `size`.
    float FieldPerPixel(float size) const;

    // Draws text with antialiased coverage straight into a texture's pixels (for text
    // baked into a picture). `topLeft` is in the texture's pixels from its top-left. The
    // target is an RGBA texture (an alpha-only one is left as it is).
    void Rasterize(Texture& target, std::string_view utf8, float size, Vec2 topLeft, Color color) const;

    // Advance, in pixels at `size`, of one code point (0 for an unknown one).
    float Advance(char32_t codepoint, float size) const;

private:
    struct Glyph {
        int atlasX = 0, atlasY = 0, width = 0, height = 0;
        float xOffset = 0, yOffset = 0;  // from the pen on the baseline, y down, in base pixels
        float advance = 0;               // base pixels
        int index = 0;                   // glyph index in the font, for kerning
        int asciiSlot = -1;              // printable ASCII: its row and column in the kerning table
    };
    struct Impl;
    Font();
    static std::filesystem::path& CacheDirSlot();
    // What an atlas file must carry to be this font's: a hash of the font's bytes and
    // of the settings below.
    uint64_t AtlasKey() const;
    bool ReadAtlas(const std::filesystem::path& path);
    void BuildAtlas();
    // `field` holds the distance field top row first.
    void MakeAtlasTexture(int height, const std::vector<uint8_t>& field);
    const Glyph* Find(char32_t codepoint) const;
    // Sets up the kerning table once the glyphs are known.
    void PrepareKerning();
    float Kern(const Glyph* a, const Glyph* b) const;

    std::unique_ptr<Impl> impl_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::shared_ptr<Texture> atlas_;
    float ascent_ = 0.8f;   // per pixel of size
    float descent_ = 0.2f;
    float baseSize_ = 40;   // size the atlas was made at
    float padding_ = 6;     // atlas pixels of distance field around each glyph
    // Layout's lines, kept so that laying out the UI's text each frame does not allocate
    // (the game draws on one thread).
    mutable std::vector<TextLine> layoutLines_;
};

// Decodes one UTF-8 code point at `i` and moves `i` past it (a bad byte reads as '?').
char32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace platform
