// A picture nothing writes after it is made lets its CPU pixels go once they are on
// the GPU, and paints them again for a later upload; every other texture keeps them
// for whoever writes it (a font's glyphs, a minimap).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/render/OffscreenDevice.h"
#include "platform/render/Texture.h"

namespace brevlo::test {
namespace {

using namespace platform;

class TexturePixels : public OffscreenWorldTest {};

std::vector<uint8_t> TopLevel(uint32_t id, int w, int h) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

std::vector<uint8_t> Picture(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + 11);
    return rgba;
}

constexpr int kW = 12, kH = 5;

TEST_F(TexturePixels, APictureKeptOnTheGpuIsPaintedAgainForEachLaterUpload) {
    int made = 0;
    const std::shared_ptr<Texture> t = Texture::KeptOnGpu([&made] {
        ++made;
        return std::make_shared<Texture>(kW, kH, Picture(kW, kH));
    });
    ASSERT_EQ(made, 1);
    EXPECT_EQ(t->pixels(), Picture(kW, kH)) << "nothing is let go before the first upload";

    EXPECT_EQ(TopLevel(t->NativeId(), kW, kH), Picture(kW, kH));
    EXPECT_TRUE(t->pixels().empty());
    EXPECT_EQ(made, 1);

    // A drawn texture needs no pixels for the next draw...
    t->NativeId();
    EXPECT_EQ(made, 1);
    // ...but an upload does: it gets the same picture again, and lets it go after.
    t->Apply();
    EXPECT_EQ(TopLevel(t->NativeId(), kW, kH), Picture(kW, kH));
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(t->pixels().empty());
}

TEST_F(TexturePixels, AnyOtherTextureKeepsItsPixelsForItsWriters) {
    Texture t(4, 4, Picture(4, 4));
    t.NativeId();
    EXPECT_EQ(t.pixels(), Picture(4, 4));
    t.SetPixel(1, 2, Color::White());
    t.Apply();
    std::vector<uint8_t> expected = Picture(4, 4);
    std::fill_n(expected.begin() + (2 * 4 + 1) * 4, 4, uint8_t{255});
    EXPECT_EQ(TopLevel(t.NativeId(), 4, 4), expected);
}

}  // namespace
}  // namespace brevlo::test
