/*
 * Draws four square textures pixel by pixel, each multiplying a base colour by a brightness
 * factor. Each function fills its whole texture, calls Apply once after the last pixel, and hands
 * back a shared pointer. No random state is involved, so the same size gives the same picture on
 * each run.
 */
#include "scenes/world/WorldTextures.h"

#include <cmath>

#include "platform/render/Texture.h"

namespace brevlo::world {

namespace {

using platform::Color;

// Hashes the pixel position and seed to a repeatable value from 0 to 1 inclusive. The arithmetic
// is unsigned, so overflow wraps instead of being undefined.
float Grain(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Scales the colour but keeps alpha. Nothing is clamped here, so callers choose k to keep channels
// within 1.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

std::shared_ptr<platform::Texture> WorldTextures::Windows(int size) {
    auto t = std::make_shared<platform::Texture>(size, size);
    t->name = "Windows";
    const Color wall = Color::Hex(0xF2EEE6), glass = Color::Hex(0x2F4560), frame = Color::Hex(0xD8D2C8);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the proportions at other sizes. At 64, the window
            // covers columns 14 to 49 and the sill rows 16 to 18.
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            Color c = wall;
            const bool inWindow = u > 0.22f && u < 0.78f && v > 0.3f && v < 0.82f;
            if (inWindow) {
                c = glass;
                // A lighter pane on top: the sky's reflection.
                if (v > 0.62f) c = Color::Hex(0x51708F);
                // Tested after the pane colour so the bar crosses both glass shades; at size 64 it
                // is columns 31 and 32.
                if (std::fabs(u - 0.5f) < 0.02f) c = frame;
            } else if (u > 0.18f && u < 0.82f && v > 0.25f && v <= 0.3f) {
                c = frame;  // sill
            }
            t->SetPixel(x, y, Shade(c, 0.96f + 0.06f * Grain(x, y, 1)));
        }
    }
    t->Apply();
    return t;
}

std::shared_ptr<platform::Texture> WorldTextures::Cladding(int size) {
    auto t = std::make_shared<platform::Texture>(size, size);
    t->name = "Cladding";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Eight whole waves across the width, so the left and right edges meet when tiled; at
            // 64 a ridge is 8 pixels wide.
            const float ridge = 0.5f + 0.5f * std::cos((x + 0.5f) / size * 6.28318f * 8.0f);
            float k = 0.84f + 0.16f * ridge;
            // Integer division: 4 rows at size 64, and no plinth at sizes below 16.
            if (y < size / 16) k *= 0.7f;  // a dark plinth line at the bottom of each panel
            t->SetPixel(x, y, Shade(Color::White(), k));
        }
    }
    t->Apply();
    return t;
}

std::shared_ptr<platform::Texture> WorldTextures::Ripples(int size) {
    auto t = std::make_shared<platform::Texture>(size, size);
    t->name = "Ripples";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Both angles make one full turn across the texture and are used only in whole
            // multiples, which is what makes it tileable.
            const float a = 6.28318f * x / size, b = 6.28318f * y / size;
            const float w = 0.5f + 0.25f * std::sin(a * 3 + std::sin(b * 2) * 1.5f) + 0.25f * std::sin(b * 5 + std::cos(a * 2));
            const float k = 0.86f + 0.14f * w;
            t->SetPixel(x, y, Color{k, k, std::min(1.0f, k * 1.02f), 1});
        }
    }
    t->Apply();
    return t;
}

std::shared_ptr<platform::Texture> WorldTextures::Concrete(int size) {
    auto t = std::make_shared<platform::Texture>(size, size);
    t->name = "Concrete";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Halving the coordinates gives each 2 x 2 block one grain value, for coarser specks.
            float k = 0.9f + 0.08f * Grain(x / 2, y / 2, 5);
            // Only the first row and column are dark; the neighbouring tile supplies the joint on
            // the other two sides.
            if (x == 0 || y == 0) k = 0.68f;  // slab joints
            t->SetPixel(x, y, Shade(Color::White(), k));
        }
    }
    t->Apply();
    return t;
}

}  // namespace brevlo::world
