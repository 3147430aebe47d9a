/*
 * Renders the gallery scene to an offscreen device, then checks the picture and the renderer's
 * counters. The suite builds the world once, runs three frames and copies the pixels out. The
 * tests ask the still-living world where an object sits on screen and sample the copy there.
 * Without a device the shared frame stays null and each test is skipped before its body runs.
 */
#include "scenes/RenderGallery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/OffscreenDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GUI.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace brevlo::test {
namespace {

using platform::Color;

// Every frame advances the world by a fixed 1/60 s whatever the real speed, so three frames are
// 0.05 s of world time. The GUI is cleared and refilled before Render, so that the frame drawn has
// its own GUI calls.
void Tick(platform::World& world, platform::Renderer& renderer, int frames) {
    const platform::World::FrameSteps steps{.draw = [&] {
        platform::GUI::Clear();
        world.RunOnGUI();
        renderer.Render(world);
    }};
    for (int i = 0; i < frames; ++i) world.RunFrame(1.0f / 60.0f, steps);
}

// The gallery is built and drawn once for the suite (building it makes every
// procedural texture); the tests then read the same frame.
class GalleryRender : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the renderer goes before the world it drew.
    struct Frame {
        platform::World world;
        std::unique_ptr<platform::Renderer> renderer;
        std::vector<uint8_t> pixels;
    };

    static void SetUpTestSuite() {
        platform::GraphicsDevice* device = OffscreenDevice::Get();
        // Leaves `frame` null, which SetUp turns into a skip rather than a failure.
        if (!device) return;
        frame = std::make_unique<Frame>();
        frame->world.MakeCurrent();
        RenderGallery::Build(frame->world);
        frame->renderer = std::make_unique<platform::Renderer>(*device);
        Tick(frame->world, *frame->renderer, 3);
        device->Finish();
        frame->pixels = device->ReadPixels();
        MaybeSave(*device, "gallery.png");
    }
    static void TearDownTestSuite() {
        // Released here because a static would otherwise live until program exit.
        frame.reset();
        platform::RenderSettings::Reset();
    }
    void SetUp() override {
        device = OffscreenDevice::Get();
        if (!device || !frame) GTEST_SKIP() << "no offscreen GL context";
        // Another fixture can make its own world current, so the shared one is put back before
        // each test.
        frame->world.MakeCurrent();
    }

    Color At(int x, int y) const { return PixelAt(frame->pixels, device->width(), x, y); }
    platform::World& world() { return frame->world; }
    const platform::RenderStats& stats() { return frame->renderer->stats(); }
    const std::vector<uint8_t>& pixels() { return frame->pixels; }

    static inline std::unique_ptr<Frame> frame;
    platform::GraphicsDevice* device = nullptr;
};

// Mean colour of a screen rect (pixels, y down).
Color MeanOf(const std::vector<uint8_t>& px, int width, const platform::Rect& r) {
    // Both edges are truncated and the far one is left out: x 10.7 with width 5 reads columns 10
    // to 14. The rect must cover at least one pixel, since the sums are divided by the count.
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const Color c = PixelAt(px, width, x, y);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
            ++n;
        }
    return {sum.r / n, sum.g / n, sum.b / n, 1};
}

TEST_F(GalleryRender, DrawsEveryPartWithoutGlErrors) {
    ASSERT_EQ(device->width(), 1280);
    ASSERT_EQ(device->height(), 720);
    const platform::RenderStats& s = stats();
    EXPECT_EQ(s.glErrors, 0);
    EXPECT_EQ(s.cameras, 4) << "main, minimap and two sky insets";
    // Lower bounds, so the gallery can gain exhibits without breaking the test; the camera count
    // above is exact.
    EXPECT_GT(s.shadowCasters, 20);
    EXPECT_GT(s.culled, 0);
    EXPECT_GT(s.uiQuads, 100);
}

TEST_F(GalleryRender, FlashInsetShowsTheSameSkyBrighter) {
    // The two insets look the same way; only the sky material's exposure differs.
    auto insetRect = [&](const char* name) {
        const platform::Camera* c = world().Find(name)->GetComponent<platform::Camera>();
        // The camera's rect is in fractions of the screen with y up, while pixels run y down. With
        // y 0.1 and height 0.2 on 720 rows, the top is 0.7 * 720 = 504, sampled from 514 for 86.4
        // rows.
        const float w = device->width(), h = device->height();
        // Inner part, clear of the caption along the bottom.
        return platform::Rect{c->rect.x * w + 10, (1 - c->rect.y - c->rect.height) * h + 10, c->rect.width * w - 20,
                              c->rect.height * h * 0.6f};
    };
    const Color normal = MeanOf(pixels(), device->width(), insetRect("SkyCamera1"));
    const Color flash = MeanOf(pixels(), device->width(), insetRect("SkyCamera14"));
    EXPECT_GT(normal.b, normal.r) << "a blue sky";
    const float ratio = Luma(flash) / Luma(normal);
    EXPECT_GT(ratio, 1.2f);  // 1.4 where nothing saturates
    EXPECT_LT(ratio, 1.45f);
}

TEST_F(GalleryRender, NormalButtonShowsItsColourWhereItStands) {
    const platform::Rect r = world().Find("GalleryCanvas/Panel/NormalButton")->GetComponent<platform::RectTransform>()->ScreenRect();
    const Color c = At(static_cast<int>(r.x + 8), static_cast<int>(r.center().y));
    // The tolerance of 0.02 is about five steps of 255.
    EXPECT_NEAR(c.r, 0xF3 / 255.0f, 0.02f);
    EXPECT_NEAR(c.g, 0x9C / 255.0f, 0.02f);
    EXPECT_NEAR(c.b, 0x33 / 255.0f, 0.02f);
}

TEST_F(GalleryRender, LitExhibitIsNeitherBlackNorWashedOut) {
    const platform::Camera* cam = platform::Camera::main();
    ASSERT_NE(cam, nullptr);
    // The projected centre is used as it comes, with no flip, so it has to be in pixels with y
    // down, as At expects.
    const platform::Vec3 s = cam->WorldToScreenPoint(world().Find("SphereExhibit")->transform().position());
    const Color c = At(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(Luma(c), 0.15f);
    EXPECT_LT(Luma(c), 0.9f);
    EXPECT_GT(c.b, c.r + 0.1f) << "the blue sphere";
}

TEST_F(GalleryRender, MinimapShowsTheSceneFromAbove) {
    const platform::Rect r = world().Find("GalleryCanvas/MinimapFrame/Minimap")->GetComponent<platform::RectTransform>()->ScreenRect();
    // The chequered plaza and the grass around it: plenty of variation, not one clear colour.
    float lo = 1, hi = 0;
    // Samples every third pixel, keeping 4 pixels in from the edges so the border does not add
    // contrast.
    for (int y = static_cast<int>(r.y) + 4; y < static_cast<int>(r.y + r.height) - 4; y += 3)
        for (int x = static_cast<int>(r.x) + 4; x < static_cast<int>(r.x + r.width) - 4; x += 3) {
            const float l = Luma(At(x, y));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    // A single flat colour would give 0, and no samples at all would give 0 - 1 = -1, so both
    // fail.
    EXPECT_GT(hi - lo, 0.4f);
}

}  // namespace
}  // namespace brevlo::test
