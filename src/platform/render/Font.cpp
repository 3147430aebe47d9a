/*
 * Turns a TrueType file into the glyph metrics and distance-field atlas that text layout draws
 * from. Get finds and loads a weight once; Load parses the font, then takes the atlas from a baked
 * or cached file whose key matches, or builds it and tries to cache it. Both routes end in
 * PrepareKerning and MakeAtlasTexture, so the font is in the same state either way. Measuring,
 * wrapping and layout then share one loop: NextCodepoint, Find, Kern, advance, with metrics in
 * base pixels scaled by size / baseSize_. Rasterize uses the same pen steps but draws the outlines
 * themselves rather than the atlas.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

// Static linkage keeps these private to this file, so another module may embed its own copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/render/Texture.h"
#include "platform/services/Log.h"

namespace platform {

struct Font::Impl {
    // The whole font file. stbtt_fontinfo keeps a raw pointer into this buffer, so it must be
    // filled before stbtt_InitFont and not resized or freed while `info` is in use.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float baseScale = 1;  // font units to base pixels
    // Kerning between printable ASCII glyphs (nearly every pair a text shows), filled as
    // pairs are first met, so that laying out a changing text allocates nothing; NaN
    // marks a pair not looked up yet. Other pairs go to the map.
    static constexpr int kAscii = 127 - 32;
    // A kAscii x kAscii table (95 x 95 = 9025 floats), the left glyph's slot choosing the row and
    // the right one's the column. Mutable because the const Kern fills it.
    mutable std::vector<float> asciiKerning;
    // Keyed by the two glyph indices, left one in the high 32 bits, so the pair's order matters.
    mutable std::unordered_map<uint64_t, float> kerning;
};

namespace {

// Also the row stride of every field buffer here. It is part of AtlasKey and checked in the
// header, so changing it makes existing atlas files fall out of use.
constexpr int kAtlasWidth = 1024;

// What the game's texts use: ASCII, Latin-1, and a few typographic extras.
std::vector<char32_t> AtlasCodepoints() {
    // AtlasKey hashes this list in order and BuildAtlas packs in the same order, so adding,
    // dropping or moving an entry gives a new key and a new atlas.
    std::vector<char32_t> cps;
    for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
                       0x2192, 0x2193, 0x2605, 0x2713, 0x00D7})
        cps.push_back(c);
    return cps;
}

}  // namespace

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. For E2
// 80 93: extra is 2 and cp starts at 0x02, becomes 0x80 after the second byte and 0x2013 after the
// third, and `i` moves by 3. The caller must pass i < s.size(), as the first byte is read without
// a check.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A continuation byte on its own, or a lead of 0xF8 and up. Stepping over that one byte
        // keeps the callers' loops moving forward.
        ++i;
        return U'?';
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            // Stops on the byte that broke the sequence rather than past it, so that byte is
            // decoded afresh: C3 41 reads as '?' and then 'A'. When the text ends early, `i` lands
            // exactly on s.size().
            i += k;
            return U'?';
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The constructor and destructor are defined here because unique_ptr<Impl> needs the complete
// Impl, which the header only declares.
Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::filesystem::path Font::Locate(std::string_view fileName) {
    namespace fs = std::filesystem;
    // Candidates in order of preference; the first that is a regular file wins, so the
    // environment's folder overrides the copy near the executable, and the system's comes last.
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("BREVLO_ASSETS"); env && *env) candidates.push_back(fs::path(env) / "fonts" / fileName);
    std::error_code ec;
    // Linux's link to the running executable. If it cannot be read, `ec` is set and the folders
    // around the executable are left out.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // Three rounds: the executable's own folder, its parent and its grandparent.
        for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path())
            candidates.push_back(dir / "assets" / "fonts" / fileName);
    }
    candidates.push_back(fs::path("/usr/share/fonts/truetype/dejavu") / fileName);
    for (const fs::path& p : candidates)
        if (fs::is_regular_file(p, ec)) return p;
    return {};
}

// One slot per weight, each loaded at most once per run. Load reads the cache folder at that
// moment, so SetCacheDir has to be called before the first Get to have an effect on it.
std::shared_ptr<Font> Font::Get(bool bold) {
    static std::shared_ptr<Font> cache[2];
    static bool tried[2] = {false, false};
    const int slot = bold ? 1 : 0;
    if (!tried[slot]) {
        // Set before the attempt, so a missing or broken font is logged once and then returns null
        // at once, instead of searching the disk on each call.
        tried[slot] = true;
        const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        const std::filesystem::path path = Locate(file);
        if (path.empty()) {
            Log::Error(std::string("font not found: ") + file);
        } else {
            cache[slot] = Load(path);
        }
    }
    return cache[slot];
}

// A function-local static is constructed on first use, so the slot is ready even for a caller that
// runs during static initialization. It starts empty, which means no cache folder.
std::filesystem::path& Font::CacheDirSlot() {
    static std::filesystem::path dir;
    return dir;
}

void Font::SetCacheDir(std::filesystem::path dir) { CacheDirSlot() = std::move(dir); }

// Drops the folder and the last extension: "DejaVuSans-Bold.ttf" gives "DejaVuSans-Bold.atlas".
// Fonts that share a stem share this name, and the key in the header tells them apart.
std::filesystem::path Font::AtlasFileName(const std::filesystem::path& fontFile) {
    return fontFile.stem().string() + ".atlas";
}

namespace {

// The atlas file: a header, the glyph table, then the distance field, one byte a pixel,
// top row first. The key covers the font's bytes and everything that shapes the atlas,
// so a changed font, size, padding or glyph list never loads a stale field.
constexpr char kAtlasMagic[8] = {'B', 'R', 'V', 'A', 'T', 'L', 'S', '1'};

// Folds one word into a running hash; the order of the words matters. Any change to this
// arithmetic changes every key, so baked atlases would stop matching until baked again.
uint64_t Mix(uint64_t h, uint64_t w) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
}

// Written and read as raw memory, so the layout is the file format: 8 + 8 + 4 x 4 = 32 bytes with
// no padding. AtlasKey does not cover the layout of this struct or of AtlasGlyph; a change to
// either needs a new kAtlasMagic.
struct AtlasHeader {
    char magic[8];
    uint64_t key;
    uint32_t glyphs, width, height, reserved;
};

// Nine 4-byte fields, 36 bytes a glyph. Glyph::asciiSlot is not stored, as PrepareKerning derives
// it from the code point.
struct AtlasGlyph {
    uint32_t codepoint;
    int32_t atlasX, atlasY, width, height, index;
    float xOffset, yOffset, advance;
};

}  // namespace

// Needs the font bytes, baseSize_ and padding_ in place, and must give the same result in
// ReadAtlas and WriteAtlas. The length goes in first, then the bytes eight at a time, then the
// leftover bytes one by one.
uint64_t Font::AtlasKey() const {
    const std::vector<unsigned char>& bytes = impl_->data;
    uint64_t h = Mix(0, bytes.size());
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        // memcpy reads the word without asking for alignment, which a byte buffer does not promise
        // at every offset.
        std::memcpy(&w, bytes.data() + i, 8);
        h = Mix(h, w);
    }
    for (; i < bytes.size(); ++i) h = Mix(h, bytes[i]);
    h = Mix(h, kAtlasWidth);
    uint32_t bits;
    // The float's bit pattern is hashed, so even the smallest change of size or padding gives
    // another key.
    std::memcpy(&bits, &baseSize_, 4);
    h = Mix(h, bits);
    std::memcpy(&bits, &padding_, 4);
    h = Mix(h, bits);
    for (char32_t cp : AtlasCodepoints()) h = Mix(h, cp);
    return h;
}

// Everything is read and checked in locals first, and the font's members change only once nothing
// can be rejected any more. After a false return the font is as it was, so Load can go on to the
// next place or build the atlas.
bool Font::ReadAtlas(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    AtlasHeader head{};
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return false;
    // The limits are tested before the buffers are sized from the header, so the field takes at
    // most 1024 x 8192 bytes (8 MiB) whatever the file says.
    if (std::memcmp(head.magic, kAtlasMagic, sizeof kAtlasMagic) != 0 || head.key != AtlasKey() ||
        head.width != kAtlasWidth || head.height == 0 || head.height > 8192 || head.glyphs > 4096)
        return false;
    std::vector<AtlasGlyph> table(head.glyphs);
    std::vector<uint8_t> field(static_cast<size_t>(head.width) * head.height);
    if (!in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size() * sizeof(AtlasGlyph))) ||
        !in.read(reinterpret_cast<char*>(field.data()), static_cast<std::streamsize>(field.size())))
        return false;
    std::unordered_map<char32_t, Glyph> glyphs;
    for (const AtlasGlyph& g : table) {
        // A damaged table must not point outside the field.
        if (g.atlasX < 0 || g.atlasY < 0 || g.width < 0 || g.height < 0 || g.atlasX + g.width > kAtlasWidth ||
            g.atlasY + g.height > static_cast<int>(head.height))
            return false;
        glyphs[g.codepoint] = {g.atlasX, g.atlasY, g.width, g.height, g.xOffset, g.yOffset, g.advance, g.index};
    }
    // The glyphs go in before PrepareKerning, which writes the ASCII slots into them.
    glyphs_ = std::move(glyphs);
    PrepareKerning();
    MakeAtlasTexture(static_cast<int>(head.height), field);
    return true;
}

// Needs an atlas already made or read. The pixels come back out of the texture, so nothing has to
// keep the field after MakeAtlasTexture.
bool Font::WriteAtlas(const std::filesystem::path& path) const {
    if (!atlas_) return false;
    const int height = atlas_->height();
    AtlasHeader head{};
    std::memcpy(head.magic, kAtlasMagic, sizeof kAtlasMagic);
    head.key = AtlasKey();
    head.glyphs = static_cast<uint32_t>(glyphs_.size());
    head.width = kAtlasWidth;
    head.height = static_cast<uint32_t>(height);
    std::vector<AtlasGlyph> table;
    for (const auto& [cp, g] : glyphs_)
        table.push_back({static_cast<uint32_t>(cp), g.atlasX, g.atlasY, g.width, g.height, g.index, g.xOffset, g.yOffset,
                         g.advance});
    // In code point order, so the same font always bakes the same file.
    std::sort(table.begin(), table.end(), [](const AtlasGlyph& a, const AtlasGlyph& b) { return a.codepoint < b.codepoint; });
    // The texture's rows run bottom-up; the file's, like the packing, top-down.
    const std::vector<uint8_t>& alpha = atlas_->pixels();
    std::vector<uint8_t> field(static_cast<size_t>(kAtlasWidth) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(alpha.begin() + static_cast<ptrdiff_t>(height - 1 - y) * kAtlasWidth, kAtlasWidth,
                    field.begin() + static_cast<ptrdiff_t>(y) * kAtlasWidth);
    // Written beside and renamed over, so a run that stops half-way leaves no torn file.
    std::error_code ec;
    // The result is not looked at: if the folder is still missing, opening the temporary file
    // fails and the test of `out` below returns false.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size() * sizeof(AtlasGlyph)));
        out.write(reinterpret_cast<const char*>(field.data()), static_cast<std::streamsize>(field.size()));
        if (!out) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

void Font::MakeAtlasTexture(int height, const std::vector<uint8_t>& field) {
    // The field alone, rows flipped: the texture's run bottom-up.
    std::vector<uint8_t> alpha(static_cast<size_t>(kAtlasWidth) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(field.begin() + static_cast<ptrdiff_t>(y) * kAtlasWidth, kAtlasWidth,
                    alpha.begin() + static_cast<ptrdiff_t>(height - 1 - y) * kAtlasWidth);
    // Layout's texture coordinates (v = 1 - y / height) and WriteAtlas both count on the flipped
    // rows; change the row order in all three together.
    atlas_ = std::make_shared<Texture>(kAtlasWidth, height, std::move(alpha), TextureFormat::Alpha8);
    atlas_->name = "FontAtlas";
    atlas_->wrap = TextureWrap::Clamp;
    atlas_->filter = TextureFilter::Bilinear;
    atlas_->mipmaps = false;  // a distance field stays sharp without them
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("cannot read font " + file.string());
        return nullptr;
    }
    // make_shared cannot reach the private constructor.
    std::shared_ptr<Font> font(new Font());
    Impl& d = *font->impl_;
    d.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (d.data.empty() || !stbtt_InitFont(&d.info, d.data.data(), stbtt_GetFontOffsetForIndex(d.data.data(), 0))) {
        Log::Error("not a usable font: " + file.string());
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&d.info, &ascent, &descent, &gap);
    // stb gives descent as a negative number, so the span is the full line height and ascent_ +
    // descent_ is 1. With ascent 1900 and descent -500 the span is 2400, ascent_ about 0.79 and
    // descent_ about 0.21.
    const float span = static_cast<float>(ascent - descent);
    font->ascent_ = ascent / span;
    font->descent_ = -descent / span;
    // Must be set before any atlas work: BuildAtlas scales the outlines by it and Kern the
    // kerning, also when the atlas comes from a file.
    d.baseScale = stbtt_ScaleForPixelHeight(&d.info, font->baseSize_);

    // The distance field takes a good part of a second to make: the build bakes it
    // beside the font, and a run without that copy makes it once into the cache folder.
    const std::filesystem::path name = AtlasFileName(file);
    if (font->ReadAtlas(file.parent_path() / name)) return font;
    const std::filesystem::path& cacheDir = CacheDirSlot();
    if (!cacheDir.empty() && font->ReadAtlas(cacheDir / name)) return font;
    font->BuildAtlas();
    // A failed write is only logged. The font in memory is complete, and the next run tries again.
    if (!cacheDir.empty() && !font->WriteAtlas(cacheDir / name))
        Log::Error("cannot write the font atlas " + (cacheDir / name).string());
    return font;
}

// Two passes, because the atlas height is known only after every glyph has been placed: the first
// makes and places the fields, the second copies them into a buffer of the final size.
void Font::BuildAtlas() {
    Impl& d = *impl_;
    // Shelf-pack the distance fields of every glyph, top-down.
    struct Pending {
        char32_t cp;
        Glyph glyph;
        // Allocated by stb and held until the second pass frees it; null for a glyph with no
        // outline, such as the space.
        unsigned char* sdf;
    };
    std::vector<Pending> pending;
    const int pad = static_cast<int>(padding_);
    // The field is 128 on the outline and changes by 128 / padding_ per pixel, so with a padding
    // of 6 it falls about 21.3 a pixel and reaches 0 at the padding's outer edge.
    const float distScale = 128.0f / padding_;
    int penX = 1, penY = 1, shelf = 0;
    for (char32_t cp : AtlasCodepoints()) {
        const int index = stbtt_FindGlyphIndex(&d.info, static_cast<int>(cp));
        // Index 0 is the font's "missing glyph". Leaving those out lets Find fall back to '?'; the
        // space is kept regardless, since wrapping and measuring need its advance.
        if (index == 0 && cp != U' ') continue;
        Glyph g;
        g.index = index;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&d.info, index, &advance, &lsb);
        g.advance = advance * d.baseScale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&d.info, d.baseScale, index, pad, 128, distScale, &w, &h, &xoff, &yoff);
        if (sdf) {
            // Starts a new shelf when the cell and its one-pixel gap do not fit: at penX 990 a
            // cell 40 wide needs 1031 > 1024. The gaps keep bilinear filtering from picking up a
            // neighbour's field.
            if (penX + w + 1 > kAtlasWidth) {
                penX = 1;
                penY += shelf + 1;
                shelf = 0;
            }
            g.atlasX = penX;
            g.atlasY = penY;
            g.width = w;
            g.height = h;
            g.xOffset = static_cast<float>(xoff);
            g.yOffset = static_cast<float>(yoff);
            penX += w + 1;
            shelf = std::max(shelf, h);
        }
        pending.push_back({cp, g, sdf});
    }
    // Doubles from 64 until the last shelf and its gap fit: with penY 200 and a shelf of 45, 246
    // rows are needed and the height becomes 256.
    int atlasHeight = 64;
    while (atlasHeight < penY + shelf + 1) atlasHeight *= 2;
    std::vector<uint8_t> field(static_cast<size_t>(kAtlasWidth) * atlasHeight, 0);
    for (Pending& p : pending) {
        const Glyph& g = p.glyph;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                field[static_cast<size_t>(g.atlasY + y) * kAtlasWidth + g.atlasX + x] = p.sdf[y * g.width + x];
        if (p.sdf) stbtt_FreeSDF(p.sdf, nullptr);
        glyphs_[p.cp] = g;
    }
    PrepareKerning();
    MakeAtlasTexture(atlasHeight, field);
}

// A code point without a glyph, a tab included, stands in as '?'; null comes back only when the
// font lacks '?' too. The pointers go into glyphs_, which stays unchanged after Load, so callers
// can hold one as `prev`.
const Font::Glyph* Font::Find(char32_t cp) const {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return &it->second;
    return nullptr;
}

// Slots are the code point less 32, so 'A' (65) gets 33. Runs after glyphs_ is filled, by either
// route, and before the first Kern, which indexes the table without checking its size.
void Font::PrepareKerning() {
    for (char32_t c = 32; c < 127; ++c)
        if (auto it = glyphs_.find(c); it != glyphs_.end()) it->second.asciiSlot = static_cast<int>(c - 32);
    impl_->asciiKerning.assign(static_cast<size_t>(Impl::kAscii * Impl::kAscii), std::numeric_limits<float>::quiet_NaN());
}

// The result is in base pixels, so callers scale it by size / baseSize_. A null `a` means the
// start of a line and gives 0. For "AV" the slots are 33 and 54, and the entry is 33 x 95 + 54 =
// 3189. Though const, it writes the caches, so one font must not be used from two threads at once.
float Font::Kern(const Glyph* a, const Glyph* b) const {
    if (!a || !b) return 0;
    if (a->asciiSlot >= 0 && b->asciiSlot >= 0) {
        float& k = impl_->asciiKerning[static_cast<size_t>(a->asciiSlot * Impl::kAscii + b->asciiSlot)];
        if (std::isnan(k)) k = stbtt_GetGlyphKernAdvance(&impl_->info, a->index, b->index) * impl_->baseScale;
        return k;
    }
    const uint64_t key = (static_cast<uint64_t>(a->index) << 32) | static_cast<uint32_t>(b->index);
    auto& cache = impl_->kerning;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const float k = stbtt_GetGlyphKernAdvance(&impl_->info, a->index, b->index) * impl_->baseScale;
    cache.emplace(key, k);
    return k;
}

// Goes through Find, so a code point outside the atlas gets the width of '?', and 0 is returned
// only when there is no '?' either.
float Font::Advance(char32_t codepoint, float size) const {
    const Glyph* g = Find(codepoint);
    return g ? g->advance * size / baseSize_ : 0.0f;
}

// At size 20, half the base size, a screen pixel covers two atlas pixels, so the value is 128 / 6
// / 255 x 2, about 0.167. The lower bound on size avoids dividing by zero.
float Font::FieldPerPixel(float size) const {
    // The field falls by 128 per `padding_` atlas pixels; an atlas pixel is
    // baseSize_ / size screen pixels.
    return (128.0f / padding_) / 255.0f * (baseSize_ / std::max(size, 0.01f));
}

float Font::MeasureWidth(std::string_view text, float size) const {
    const float k = size / baseSize_;
    float width = 0, best = 0;
    const Glyph* prev = nullptr;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodepoint(text, i);
        if (cp == U'\n') {
            best = std::max(best, width);
            width = 0;
            // Kerning does not reach across a line break.
            prev = nullptr;
            continue;
        }
        const Glyph* g = Find(cp);
        if (!g) continue;
        width += (g->advance + Kern(prev, g)) * k;
        prev = g;
    }
    return std::max(best, width);
}

std::vector<TextLine> Font::Wrap(std::string_view text, float size, float maxWidth) const {
    std::vector<TextLine> lines;
    Wrap(text, size, maxWidth, lines);
    return lines;
}

// Greedy, one paragraph at a time. With 10-pixel glyphs, no kerning and maxWidth 50, "aaa bbb"
// overflows at the second 'b' (60): [0, 3) goes out with width 30, the line restarts at byte 4
// with width 10, and the end adds [4, 7).
void Font::Wrap(std::string_view text, float size, float maxWidth, std::vector<TextLine>& lines) const {
    const float k = size / baseSize_;
    lines.clear();
    size_t paragraph = 0;
    // `<=` rather than `<`, so an empty text gives one empty line and a text ending in '\n' gets
    // an empty last line. Layout relies on there being at least one line.
    while (paragraph <= text.size()) {
        size_t stop = text.find('\n', paragraph);
        if (stop == std::string_view::npos) stop = text.size();
        size_t lineStart = paragraph;
        float lineWidth = 0;  // of [lineStart, i)
        size_t lastSpace = std::string_view::npos;
        float widthBeforeSpace = 0;
        const Glyph* prev = nullptr;
        for (size_t i = paragraph; i < stop;) {
            const size_t at = i;
            const char32_t cp = NextCodepoint(text, i);
            const Glyph* g = Find(cp);
            if (!g) continue;
            float advance = (g->advance + Kern(prev, g)) * k;
            // A space only marks a place to break and never causes one itself. For other glyphs,
            // the test that `at` is past lineStart keeps at least one glyph on each line, even in
            // a box narrower than that glyph.
            if (cp == U' ') {
                lastSpace = at;
                widthBeforeSpace = lineWidth;
            } else if (maxWidth > 0 && lineWidth + advance > maxWidth && at > lineStart) {
                if (lastSpace != std::string_view::npos) {
                    lines.push_back({lineStart, lastSpace, widthBeforeSpace});
                    lineStart = lastSpace + 1;
                    // Measured afresh rather than by subtraction, so neither the dropped space nor
                    // its kerning with the next glyph is counted.
                    lineWidth = MeasureWidth(text.substr(lineStart, at - lineStart), size);
                } else {
                    // One word wider than the box: break inside it.
                    lines.push_back({lineStart, at, lineWidth});
                    lineStart = at;
                    lineWidth = 0;
                    // The glyph now opens a line, so its kerning with the one before no longer
                    // applies.
                    advance = g->advance * k;
                }
                lastSpace = std::string_view::npos;
            }
            lineWidth += advance;
            prev = g;
        }
        // Trailing spaces are cut and the width taken without them, so they do not shift centred
        // or right-aligned text.
        size_t end = stop;
        while (end > lineStart && text[end - 1] == ' ') --end;
        lines.push_back({lineStart, end, MeasureWidth(text.substr(lineStart, end - lineStart), size)});
        paragraph = stop + 1;
    }
}

Vec2 Font::MeasureBlock(std::string_view text, float size, float maxWidth, float lineSpacing) const {
    const std::vector<TextLine> lines = Wrap(text, size, maxWidth);
    float width = 0;
    for (const TextLine& l : lines) width = std::max(width, l.width);
    // The last line counts its size alone, without extra spacing: three lines at size 20 and
    // spacing 1.5 are 2 x 30 + 20 = 80 high.
    const float height = lines.empty() ? 0 : (lines.size() - 1) * size * lineSpacing + size;
    return {width, height};
}

// Appends to `out` without clearing it, so several texts can share one list. The line buffer is a
// member reused by each call, which rules out laying out on two threads with the same font.
void Font::Layout(std::string_view text, float size, const Rect& box, TextAnchor anchor, bool wrap, float lineSpacing,
                  std::vector<GlyphQuad>& out) const {
    if (size <= 0 || text.empty()) return;
    std::vector<TextLine>& lines = layoutLines_;
    Wrap(text, size, wrap ? box.width : 0.0f, lines);
    const float advanceY = size * lineSpacing;
    const float blockHeight = (lines.size() - 1) * advanceY + size;
    float top = box.y;
    // Row 1 is the middle and 2 the bottom; anything else stays at the top. A block taller than
    // the box sticks out at both ends when centred, and above the box when set to the bottom.
    switch (TextAnchorRow(anchor)) {
        case 1: top = box.y + (box.height - blockHeight) * 0.5f; break;
        case 2: top = box.y + box.height - blockHeight; break;
        default: break;
    }
    const float k = size / baseSize_;
    const float atlasW = static_cast<float>(atlas_->width());
    const float atlasH = static_cast<float>(atlas_->height());
    for (size_t n = 0; n < lines.size(); ++n) {
        const TextLine& line = lines[n];
        float x = box.x;
        switch (TextAnchorColumn(anchor)) {
            case 1: x = box.x + (box.width - line.width) * 0.5f; break;
            case 2: x = box.x + box.width - line.width; break;
            default: break;
        }
        // Whole pixels for the pen start and baseline keep small text crisp.
        x = std::round(x);
        const float baseline = std::round(top + n * advanceY + Ascent(size));
        const Glyph* prev = nullptr;
        const std::string_view s = text.substr(line.begin, line.end - line.begin);
        for (size_t i = 0; i < s.size();) {
            const Glyph* g = Find(NextCodepoint(s, i));
            if (!g) continue;
            x += Kern(prev, g) * k;
            // Blank glyphs such as the space have no cell, so they only move the pen.
            if (g->width > 0) {
                GlyphQuad q;
                q.rect = {x + g->xOffset * k, baseline + g->yOffset * k, g->width * k, g->height * k};
                // The atlas cell counts rows from the top but the texture from the bottom, hence 1
                // - y: a cell at row 64 of a 256-row atlas has its top at v = 0.75.
                q.uvTopLeft = {g->atlasX / atlasW, 1.0f - g->atlasY / atlasH};
                q.uvBottomRight = {(g->atlasX + g->width) / atlasW, 1.0f - (g->atlasY + g->height) / atlasH};
                out.push_back(q);
            }
            x += g->advance * k;
            prev = g;
        }
    }
}

// Draws a single line: a '\n' goes through Find like any other code point. Glyphs are clipped
// pixel by pixel, so text may start or end outside the texture.
void Font::Rasterize(Texture& target, std::string_view text, float size, Vec2 topLeft, Color color) const {
    const stbtt_fontinfo& info = impl_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, size);
    const float k = size / baseSize_;
    float pen = topLeft.x;
    const float baseline = topLeft.y + Ascent(size);
    if (target.format() != TextureFormat::Rgba8) return;  // text is drawn in colour
    std::vector<uint8_t>& px = target.MutablePixels();
    const int tw = target.width(), th = target.height();
    const Glyph* prev = nullptr;
    std::vector<unsigned char> bitmap;
    for (size_t i = 0; i < text.size();) {
        const Glyph* g = Find(NextCodepoint(text, i));
        if (!g) continue;
        pen += Kern(prev, g) * k;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The fraction of the pen goes into the glyph's shape and the whole part into its
        // position: a pen at 10.3 draws the outline shifted by 0.3 from column 10. The baseline is
        // rounded instead.
        const float shiftX = pen - std::floor(pen);
        stbtt_GetGlyphBitmapBoxSubpixel(&info, g->index, scale, scale, shiftX, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            bitmap.assign(static_cast<size_t>(w) * h, 0);
            stbtt_MakeGlyphBitmapSubpixel(&info, bitmap.data(), w, h, w, scale, scale, shiftX, 0, g->index);
            const int ox = static_cast<int>(std::floor(pen)) + x0;
            const int oy = static_cast<int>(std::round(baseline)) + y0;
            for (int y = 0; y < h; ++y) {
                const int ty = th - 1 - (oy + y);  // texture rows run bottom-up
                if (ty < 0 || ty >= th) continue;
                for (int x = 0; x < w; ++x) {
                    const int tx = ox + x;
                    if (tx < 0 || tx >= tw) continue;
                    const float a = bitmap[static_cast<size_t>(y) * w + x] / 255.0f * color.a;
                    if (a <= 0) continue;
                    uint8_t* p = &px[(static_cast<size_t>(ty) * tw + tx) * 4];
                    const float dstA = p[3] / 255.0f;
                    // Source-over blending with colours not premultiplied by alpha, hence the
                    // division by outA. Half-covered white on opaque black gives outA 1 and a
                    // value of 128; on a fully transparent pixel the text's own colour stays, with
                    // alpha 0.5. outA keeps within 0..1 as long as color.a does.
                    const float outA = a + dstA * (1 - a);
                    const float src[3] = {color.r, color.g, color.b};
                    for (int c = 0; c < 3; ++c) {
                        const float d = p[c] / 255.0f;
                        const float v = outA > 0 ? (src[c] * a + d * dstA * (1 - a)) / outA : 0;
                        p[c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                    }
                    p[3] = static_cast<uint8_t>(std::lround(outA * 255));
                }
            }
        }
        pen += g->advance * k;
        prev = g;
    }
    target.Apply();
}

}  // namespace platform
