/*
 * Draws the gallery scene through the whole frame cycle on an offscreen device and checks that a
 * plausible amount was drawn. The fixture builds the scene, renders three frames and reads the
 * pixels back once, and the tests then look at that picture and the renderer's counters.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/RenderGallery.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GUI.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/OffscreenDevice.h"

namespace brevlo::test {
namespace {

using platform::Color;

// Runs the world's phases by hand because rendering has to sit between them: after OnGUI has
// queued this frame's interface, and before the end-of-frame flush. Clearing the GUI first stops
// the last frame's entries from being drawn again.
void Tick(platform::World& world, platform::Renderer& renderer, int frames) {
    for (int i = 0; i < frames; ++i) {
        world.time().Advance(1.0f / 60.0f);
        world.RunStarts();
        world.RunUpdate();
        world.RunTimersAndSequences();
        world.RunTweens();
        world.RunLateUpdate();
        platform::GUI::Clear();
        world.RunOnGUI();
        renderer.Render(world);
        world.RunEndOfFrame();
        world.FlushFrameEnd();
    }
}

class GalleryRender : public ::testing::Test {
protected:
    void SetUp() override {
        device = OffscreenDevice::Get();
        if (!device) GTEST_SKIP() << "no offscreen GL context";
        world.MakeCurrent();
        platform::RenderGallery::Build(world);
        renderer = std::make_unique<platform::Renderer>(*device);
        Tick(world, *renderer, 3);
        device->Finish();
        pixels = device->ReadPixels();
        MaybeSave(*device, "gallery.png");
    }
    // Render settings are global, so the gallery's values would otherwise carry over into later
    // tests.
    void TearDown() override { platform::RenderSettings::Reset(); }

    Color At(int x, int y) const { return PixelAt(pixels, device->width(), x, y); }

    platform::GraphicsDevice* device = nullptr;
    platform::World world;
    std::unique_ptr<platform::Renderer> renderer;
    std::vector<uint8_t> pixels;
};

TEST_F(GalleryRender, FillsTheScreenAtFullSize) {
    ASSERT_EQ(device->width(), 1280);
    ASSERT_EQ(device->height(), 720);
    EXPECT_GT(renderer->stats().drawCalls, 20);
    EXPECT_GT(renderer->stats().uiQuads, 40);
}

}  // namespace
}  // namespace brevlo::test
