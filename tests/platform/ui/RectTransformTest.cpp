/*
 * Pins down how anchors, pivot, anchored position and size turn into screen pixels, and how the
 * canvas scale enters that sum. The layout tests set fields on objects under the fixture's canvas
 * and read the rect back, going from canvas units (y up) to pixels (y down). The screen size is
 * shared static state, which the fixture puts back to 1280x720 after each test. The later tests
 * cover the two-way link between local and anchored position, which lets a tween on the transform
 * move a panel.
 */
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/tween/TweenRunner.h"

using namespace platform;
using uitest::UiTest;

namespace {

// The four checks are non-fatal, so one wrong rect reports all its bad sides at once, under the
// label given in what.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// Anchors and pivot are fractions, (0, 0) at the bottom left and (1, 1) at the top right;
// anchoredPosition and sizeDelta are canvas units.
struct LayoutCase {
    const char* name;
    int screenW, screenH;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect screenPx;  // expected, y down from the top-left
};

class RectLayout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, PlacesRectOnScreen) {
    const LayoutCase& c = GetParam();
    Screen::SetSize(c.screenW, c.screenH);
    SceneObject& o = world.CreateObject("r", canvasObject);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    ExpectRect(rt.ScreenRect(), c.screenPx, c.name);
}

// 1280x720 is one pixel per unit; 1920x1080 is 1.5 px per unit; 1024x768 (4:3) is
// 768/720 px per unit and its canvas is 960 units wide.
constexpr float k43 = 768.0f / 720.0f;
// Worked case, top-right corner on 4:3: the right edge sits 10 units in from the canvas edge and
// the box is 100 wide, so its left edge is 110 units in, or 1024 - 110 * k43 = 906.67 px. With
// stretched anchors sizeDelta is added to the anchored span instead, so -40 on a 1280-unit canvas
// leaves 1240.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(
        LayoutCase{"centre point", 1280, 720, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100},
                   {540, 310, 200, 100}},
        LayoutCase{"centre point 1080p", 1920, 1080, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100},
                   {810, 465, 300, 150}},
        LayoutCase{"top-right corner, pivot top-right", 1280, 720, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50},
                   {1170, 20, 100, 50}},
        LayoutCase{"top-right corner on 4:3", 1024, 768, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50},
                   {1024 - 110 * k43, 20 * k43, 100 * k43, 50 * k43}},
        LayoutCase{"bottom-left pedal on 4:3", 1024, 768, {0, 0}, {0, 0}, {0, 0}, {30, 40}, {120, 200},
                   {30 * k43, 768 - 240 * k43, 120 * k43, 200 * k43}},
        LayoutCase{"full stretch", 1920, 1080, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
        LayoutCase{"stretch with 20-unit margins", 1280, 720, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40},
                   {20, 20, 1240, 680}},
        LayoutCase{"top bar stretched across 4:3", 1024, 768, {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80},
                   {0, 0, 1024, 80 * k43}},
        LayoutCase{"off-centre pivot", 1280, 720, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 0}, {50, 50},
                   {740, 310, 50, 50}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and each
        // name must be unique, so two case names must not differ in punctuation alone.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The scale is the smaller of height / 720 and width / 960, and the canvas is the screen divided
// by it. For 2400x1080 that is 1.5 and 1600 units wide; for 800x1280 it is 0.8333 and 1536 units
// high.
TEST_F(UiTest, CanvasScalesByHeightDownTo4By3AndByWidthBelow) {
    struct Case { int w, h; float scale, canvasWidth, canvasHeight; };
    for (Case c : std::vector<Case>{{1280, 720, 1, 1280, 720},
                                    {1920, 1080, 1.5f, 1280, 720},
                                    {2400, 1080, 1.5f, 1600, 720},
                                    {1024, 768, k43, 960, 720},
                                    // One pixel narrower than 4:3: by width, and barely taller.
                                    {1023, 768, 1023.0f / 960, 960, 768 * 960.0f / 1023},
                                    {1000, 1000, 1000.0f / 960, 960, 960},
                                    {800, 1280, 800.0f / 960, 960, 1536}}) {
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(Canvas::ScaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(Canvas::Size().x, c.canvasWidth, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(Canvas::Size().y, c.canvasHeight, 1e-3f) << c.w << "x" << c.h;
        // The canvas covers the screen exactly, corner to corner.
        const Vec2 top = Canvas::ScreenToCanvas({static_cast<float>(c.w), 0});
        EXPECT_NEAR(top.x, Canvas::Size().x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(top.y, Canvas::Size().y, 1e-3f) << c.w << "x" << c.h;
    }
}

TEST_F(UiTest, ChildLaysOutInsideParentAndParentScaleCarriesOver) {
    SceneObject& panel = world.CreateObject("panel", canvasObject);
    panel.AddComponent<RectTransform>().SetPoint({0.5f, 0.5f}, {0, 0}, {400, 200});
    SceneObject& child = world.CreateObject("child", &panel);
    auto& rt = child.AddComponent<RectTransform>();
    // The panel covers x 440..840 and y 260..460 px. Its left half is x 440..640, and the margins
    // cut that to 450..630 by 270..450, hence 180x180.
    rt.SetStretch({0, 0}, {0.5f, 1}, {10, 10}, {-10, -10});  // left half, 10-unit margins

    ExpectRect(rt.ScreenRect(), {450, 270, 180, 180}, "left half of the panel");
    EXPECT_NEAR(rt.Size().x, 180, 1e-3f);

    // Halving the panel about its centre halves the child and pulls it towards the centre.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    // The child's left edge was 190 px left of the centre at 640 and is now 95, giving 545; its
    // top goes from 90 above 360 to 45, giving 315.
    ExpectRect(rt.ScreenRect(), {545, 315, 90, 90}, "scaled with the panel");

    // Scale 0 collapses the rect: nothing left to draw or to hit.
    panel.transform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt.ScreenRect().Contains(rt.ScreenCenter()));
}

TEST_F(UiTest, LocalPositionMirrorsAnchoredPositionBothWays) {
    // Anchored to the top edge: the local position (from the canvas centre) differs
    // from the anchored position by half the canvas height.
    SceneObject& o = world.CreateObject("panel", canvasObject);
    auto& rt = o.AddComponent<RectTransform>();
    // The top anchor is 360 units above the canvas centre, so -100 from it is 260 in local terms.
    rt.SetPoint({0.5f, 1}, {0, -100}, {300, 100});
    EXPECT_NEAR(o.transform().localPosition().y, 260, 1e-3f);
    EXPECT_NEAR(rt.LocalPosition().y, 260, 1e-3f);

    // Game code writes the local position directly: the rect follows.
    o.transform().SetLocalPosition({o.transform().localPosition().x, 0, o.transform().localPosition().z});
    // This read has to come before the anchoredPosition check: it is what takes the transform's
    // new y into the plain field, as 0 - 360 = -360.
    EXPECT_NEAR(rt.ScreenCenter().y, 360, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition.y, -360, 1e-3f) << "adopted at the read above";

    // And writing the anchored position moves the mirror at the next read.
    rt.anchoredPosition.y = -50;
    EXPECT_NEAR(rt.LocalPosition().y, 310, 1e-3f);
    EXPECT_NEAR(rt.ScreenCenter().y, 50, 1e-3f);

    rt.SetLocalPosition({100, 200});
    EXPECT_NEAR(rt.ScreenCenter().x, 740, 1e-3f);
    EXPECT_NEAR(rt.ScreenCenter().y, 160, 1e-3f);
}

TEST_F(UiTest, CornerAnchoredElementStaysInCornerAfterResize) {
    SceneObject& o = world.CreateObject("pause", canvasObject);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetPoint({1, 1}, {-10, -10}, {80, 80}, Vec2{1, 1});
    ExpectRect(rt.ScreenRect(), {1190, 10, 80, 80}, "16:9");
    Screen::SetSize(2400, 1080);  // a wider phone: the canvas is 1600 units wide
    // No relayout call is made between the resize and this read. The right edge is at 1590 of 1600
    // units, so the left is 1510 * 1.5 = 2265 px, and the 10-unit gap above becomes 15 px.
    ExpectRect(rt.ScreenRect(), {2265, 15, 120, 120}, "after the screen changed");
}

TEST_F(UiTest, TweenOnLocalYSlidesThePanel) {
    SceneObject& o = world.CreateObject("paintPanel", canvasObject);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetPoint({0.5f, 0.5f}, {0, 682}, {400, 300});
    const float offScreenY = rt.ScreenCenter().y;
    EXPECT_LT(offScreenY, 0) << "y 682 above the centre is off the top of the screen";

    TweenSettings settings;
    settings.target = {0, 245, 0};
    settings.duration = 0.5f;
    // With x and z switched off the zeros in target are ignored for those axes and y alone is
    // driven.
    settings.x = settings.z = false;
    Tween::Move(o, settings);
    // 40 frames are about 0.67 s, past the 0.5 s duration, so the checks below see the end value
    // and not a point on the way.
    for (int i = 0; i < 40; ++i) Frame(1.0f / 60);

    EXPECT_NEAR(o.transform().localPosition().y, 245, 1e-3f);
    EXPECT_NEAR(rt.ScreenCenter().y, 360 - 245, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition.y, 245, 1e-3f);
}

}  // namespace
