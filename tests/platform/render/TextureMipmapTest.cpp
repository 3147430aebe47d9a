// A texture makes its own mip levels on the CPU, so the driver never compiles its
// generate-mipmap blit (a tenth of a second of the first frame on a software
// rasterizer). The pictures must not change for it: every level reached by halving
// sides evenly holds what the driver's glGenerateMipmap makes from the same picture,
// value for value, and a level below an odd side stays within a step of the driver's.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/render/OffscreenDevice.h"
#include "platform/render/Texture.h"

namespace brevlo::test {
namespace {

using namespace platform;

class TextureMipmap : public OffscreenWorldTest {};

std::vector<uint8_t> Level(uint32_t id, int level, int w, int h) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

TEST_F(TextureMipmap, EveryLevelIsWhatTheDriverWouldMake) {
    std::mt19937 rng(21);
    // Square, tall, wide, a strip one texel high; the splash's 960 x 540, whose chain
    // halves evenly to 240 x 135 and oddly after; odd sides from the first level on.
    for (const auto& [w, h] : {std::pair{64, 64}, {32, 128}, {256, 16}, {8, 1}, {960, 540}, {135, 67}, {1, 77}, {641, 359}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        for (uint8_t& v : pixels) v = static_cast<uint8_t>(rng());
        Texture ours(w, h, pixels);
        const uint32_t oursId = ours.NativeId();
        ASSERT_NE(oursId, 0u);

        GLuint driver = 0;
        glGenTextures(1, &driver);
        glBindTexture(GL_TEXTURE_2D, driver);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        bool evenSoFar = true;
        int level = 0;
        for (int lw = w, lh = h;; ++level) {
            const std::vector<uint8_t> mine = Level(oursId, level, lw, lh), theirs = Level(driver, level, lw, lh);
            if (evenSoFar) {
                EXPECT_EQ(mine, theirs) << w << "x" << h << " level " << level;
            } else {
                int worst = 0;
                for (size_t i = 0; i < mine.size(); ++i) worst = std::max(worst, std::abs(mine[i] - theirs[i]));
                EXPECT_LE(worst, 1) << w << "x" << h << " level " << level;
            }
            if (lw == 1 && lh == 1) break;
            evenSoFar = evenSoFar && (lw % 2 == 0 || lw == 1) && (lh % 2 == 0 || lh == 1);
            lw = std::max(1, lw / 2);
            lh = std::max(1, lh / 2);
        }
        glDeleteTextures(1, &driver);
    }
}

// An alpha-only texture (a font's atlas) holds one byte a texel on the GPU: each of its
// levels is the alpha of the levels an RGBA texture of white under the same alphas gets.
TEST_F(TextureMipmap, AnAlphaOnlyTextureMakesTheAlphaOfTheRgbaLevels) {
    std::mt19937 rng(8);
    for (const auto& [w, h] : {std::pair{64, 32}, {135, 67}}) {
        std::vector<uint8_t> alpha(static_cast<size_t>(w) * h), rgba(alpha.size() * 4, 255);
        for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i] = static_cast<uint8_t>(rng());
        Texture ours(w, h, alpha, TextureFormat::Alpha8), wide(w, h, rgba);
        const uint32_t oursId = ours.NativeId(), wideId = wide.NativeId();
        for (int level = 0, lw = w, lh = h;; ++level) {
            std::vector<uint8_t> mine(static_cast<size_t>(lw) * lh);
            glBindTexture(GL_TEXTURE_2D, oursId);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RED, GL_UNSIGNED_BYTE, mine.data());
            const std::vector<uint8_t> theirs = Level(wideId, level, lw, lh);
            size_t differ = 0;
            for (size_t i = 0; i < mine.size(); ++i) differ += mine[i] != theirs[i * 4 + 3];
            EXPECT_EQ(differ, 0u) << w << "x" << h << " level " << level;
            if (lw == 1 && lh == 1) break;
            lw = std::max(1, lw / 2);
            lh = std::max(1, lh / 2);
        }
    }
}

}  // namespace
}  // namespace brevlo::test
