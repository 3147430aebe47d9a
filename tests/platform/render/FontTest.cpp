/*
 * Tests text measuring, wrapping, layout and rasterizing with a real installed font, then the
 * atlas cache on disk. Most expectations are relations, such as double size giving double width,
 * so they don't depend on exact glyph shapes. Line ranges are half-open byte offsets into the
 * source text. The cache test works on a copied font in its own temporary folder and must point
 * the global cache setting there before loading. Without the font on the machine the tests are
 * skipped.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace brevlo::test {
namespace {

using namespace platform;

class FontMetrics : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Get(false);
        if (!font) GTEST_SKIP() << "DejaVu Sans not installed";
    }
    // Rebuilds the text from its wrapped lines, putting one space at each break. It matches the
    // source only if the source has single spaces wherever a line was broken.
    std::string Joined(std::string_view text, const std::vector<TextLine>& lines) {
        std::string out;
        for (const TextLine& l : lines) {
            if (!out.empty()) out += ' ';
            out += std::string(text.substr(l.begin, l.end - l.begin));
        }
        return out;
    }
    std::shared_ptr<Font> font;
};

TEST_F(FontMetrics, WidthScalesWithSizeAndGrowsWithText) {
    const float w20 = font->MeasureWidth("Level 5", 20);
    EXPECT_GT(w20, 40);
    EXPECT_NEAR(font->MeasureWidth("Level 5", 40), 2 * w20, 0.01f);
    EXPECT_GT(font->MeasureWidth("Level 55", 20), w20);
    EXPECT_FLOAT_EQ(font->MeasureWidth("", 20), 0);
    EXPECT_NEAR(font->Ascent(30) + font->Descent(30), 30, 1e-3f) << "size is the line height";
}

TEST_F(FontMetrics, MeasureOfMultilineTextIsItsWidestLine) {
    EXPECT_FLOAT_EQ(font->MeasureWidth("ab\nabcdef\nabc", 24), font->MeasureWidth("abcdef", 24));
}

// Width must follow code points, not bytes: é takes two bytes in UTF-8 but one advance.
// NextCodepoint moves the index past the whole character, here from 0 to 3.
TEST_F(FontMetrics, MultibyteCharactersCountOnce) {
    EXPECT_FLOAT_EQ(font->MeasureWidth("é", 24), font->Advance(U'é', 24));
    EXPECT_GT(font->Advance(U'€', 24), 0);
    size_t i = 0;
    EXPECT_EQ(NextCodepoint("\xE2\x82\xAC", i), U'€');
    EXPECT_EQ(i, 3u);
}

struct WrapCase {
    const char* text;
    // Multiplied by the text size to get pixels: 6 at size 20 allows 120 pixels per line.
    float maxWidthEms;  // in units of the text size
    size_t lines;
};

TEST_F(FontMetrics, WrapBreaksAtSpacesAndKeepsEveryLineInsideTheWidth) {
    const WrapCase cases[] = {
        {"Drive the truck to the parking spot", 6, 3},
        {"one two", 100, 1},
        {"first\nsecond line", 100, 2},
        {"", 10, 1},
    };
    const float size = 20;
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.text);
        const float maxWidth = c.maxWidthEms * size;
        const std::vector<TextLine> lines = font->Wrap(c.text, size, maxWidth);
        EXPECT_EQ(lines.size(), c.lines);
        for (const TextLine& l : lines) {
            EXPECT_LE(l.width, maxWidth + 0.01f);
            // The width stored in a line must equal a fresh measurement of its own byte range, so
            // callers can align by it without measuring again.
            EXPECT_NEAR(l.width, font->MeasureWidth(std::string_view(c.text).substr(l.begin, l.end - l.begin), size), 0.01f);
        }
        // Text with its own newline is left out, because Joined would put a space where the
        // newline was.
        if (std::string_view(c.text).find('\n') == std::string_view::npos) {
            EXPECT_EQ(Joined(c.text, lines), c.text) << "only the breaking spaces are dropped";
        }
    }
}

// There is no space to break at, so the wrap has to cut between letters to keep every line within
// 60 pixels.
TEST_F(FontMetrics, AWordWiderThanTheBoxIsBrokenInside) {
    const std::vector<TextLine> lines = font->Wrap("Supercalifragilistic", 20, 60);
    ASSERT_GT(lines.size(), 2u);
    for (const TextLine& l : lines) EXPECT_LE(l.width, 60.01f);
}

// The box runs from x = 100 to 500 and y = 50 to 250. With a line height of 30, bottom-aligned
// text starts at about y = 220, hence the check against 200. The tolerances of a few pixels leave
// room for the gap between a glyph's quad and its advance.
TEST_F(FontMetrics, LayoutAlignsLinesInTheBox) {
    const Rect box{100, 50, 400, 200};
    std::vector<GlyphQuad> left, centre, right, bottom;
    font->Layout("Hi", 30, box, TextAnchor::UpperLeft, false, 1, left);
    font->Layout("Hi", 30, box, TextAnchor::MiddleCenter, false, 1, centre);
    font->Layout("Hi", 30, box, TextAnchor::UpperRight, false, 1, right);
    font->Layout("Hi", 30, box, TextAnchor::LowerLeft, false, 1, bottom);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(centre.size(), 2u);
    const float width = font->MeasureWidth("Hi", 30);
    EXPECT_NEAR(left[0].rect.x, 100, 4);
    EXPECT_NEAR(right.back().rect.x + right.back().rect.width, 500, 4);
    EXPECT_NEAR(centre[0].rect.x, 100 + (400 - width) / 2, 4);
    EXPECT_NEAR(centre[0].rect.y + centre[0].rect.height * 0.5f, 150, 8) << "vertically centred";
    EXPECT_GT(bottom[0].rect.y, 200);
    EXPECT_LT(left[0].rect.y, 60);
}

TEST_F(FontMetrics, RasterizeWritesCoverageOnlyWhereTheTextIs) {
    Texture t(64, 32, Color::Clear());
    font->Rasterize(t, "I", 28, {10, 2}, Color::White());
    // The letter starts at x = 10 and is narrow, so ink at x = 25 or beyond counts as outside. The
    // conditional picks which counter to raise.
    int inked = 0, outside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (t.GetPixel(x, y).a > 0.5f) (x < 25 ? inked : outside)++;
    EXPECT_GT(inked, 20);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace brevlo::test

namespace brevlo::test {
namespace {

using namespace platform;

// The atlas is made once into the cache folder and read back from then on; a cache
// file that is damaged or belongs to other settings is made again, never drawn from.
TEST(FontAtlas, IsMadeOnceIntoTheCacheThenReadBackUnlessItIsDamaged) {
    const std::filesystem::path source = Font::Locate("DejaVuSans.ttf");
    if (source.empty()) GTEST_SKIP() << "DejaVu Sans not installed";
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Leftovers under the same name are removed first, so the first load finds no cache file.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("brevlo-font-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path font = dir / "DejaVuSans.ttf", cached = dir / "cache" / "DejaVuSans.atlas";
    std::filesystem::copy_file(source, font);
    Font::SetCacheDir(dir / "cache");

    const std::shared_ptr<Font> made = Font::Load(font);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(std::filesystem::exists(cached));
    const auto size = std::filesystem::file_size(cached);
    // Compares a font with the first one made: atlas pixels, a measured width and the texture
    // corner of each glyph. The ASSERT on the sizes leaves only the lambda, and keeps the loop
    // from indexing past the shorter list.
    const auto sameAsMade = [&](const Font& f) {
        EXPECT_EQ(f.atlas()->width(), made->atlas()->width());
        EXPECT_EQ(f.atlas()->pixels(), made->atlas()->pixels());
        EXPECT_FLOAT_EQ(f.MeasureWidth("Level 5: park the truck", 24), made->MeasureWidth("Level 5: park the truck", 24));
        std::vector<GlyphQuad> a, b;
        f.Layout("Ärger?", 30, {0, 0, 400, 40}, TextAnchor::MiddleCenter, false, 1.0f, a);
        made->Layout("Ärger?", 30, {0, 0, 400, 40}, TextAnchor::MiddleCenter, false, 1.0f, b);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].uvTopLeft, b[i].uvTopLeft);
    };
    sameAsMade(*Font::Load(font));

    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"cut short", [&] { std::filesystem::resize_file(cached, size / 2); }},
        {"another font's key",
         [&] {
             // Opening for both reading and writing keeps the file's contents, so one byte changes
             // in place and the length stays the same. A check of the length alone would not
             // notice this damage.
             std::fstream f(cached, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(9);
             f.put('\x5A');
         }},
        {"not an atlas", [&] { std::ofstream(cached, std::ios::trunc) << "hello"; }},
    };
    // Each load has to write a good file again, so the next damage starts from a complete cache of
    // the original size.
    for (const Damage& d : damages) {
        d.apply();
        const std::shared_ptr<Font> remade = Font::Load(font);
        ASSERT_NE(remade, nullptr) << d.what;
        sameAsMade(*remade);
        EXPECT_EQ(std::filesystem::file_size(cached), size) << d.what << ": written again";
    }
    // The cache folder is a global setting and must be put back before the folder it names is
    // deleted.
    Font::SetCacheDir({});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brevlo::test
