#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/World.h"

namespace brevlo::test {

// One offscreen 1280x720 device shared by every GL test in the program (creating a
// context costs more than most tests). Tests skip when none can be made.
class OffscreenDevice {
public:
    static platform::GraphicsDevice* Get() {
        static std::unique_ptr<platform::GraphicsDevice> device = [] {
            platform::GraphicsDeviceOptions options;
            options.offscreen = true;
            options.width = 1280;
            options.height = 720;
            std::string error;
            return platform::GraphicsDevice::Create(options, &error);
        }();
        return device.get();
    }
};

// A fixture with the shared device and a world of its own, made current, the scene-wide
// look at its defaults. It skips when no device can be made; a fixture that derives
// from it returns from its own SetUp when IsSkipped().
class OffscreenWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = OffscreenDevice::Get();
        if (!device) GTEST_SKIP() << "no offscreen GL context";
        world.MakeCurrent();
        platform::RenderSettings::Reset();
    }

    platform::GraphicsDevice* device = nullptr;
    platform::World world;
};

// A pixel of a top-row-first RGBA8 image, in 0..1 (coordinates clamped to the image).
inline platform::Color PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const int height = static_cast<int>(rgba.size() / 4 / static_cast<size_t>(width));
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

inline float Luma(platform::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Where a test may leave its pictures for a human to look at: $BREVLO_TEST_SHOTS.
inline void MaybeSave(platform::GraphicsDevice& device, const std::string& name) {
    if (const char* dir = std::getenv("BREVLO_TEST_SHOTS"); dir && *dir) device.SavePng(std::string(dir) + "/" + name);
}

}  // namespace brevlo::test
