/*
 * Draws small UI trees through the real renderer into an offscreen device and checks the picture
 * pixel by pixel. The fixture makes one canvas; a test hangs rects under it with Node or Box,
 * changes them through the returned references, then calls Draw, which renders the world and
 * stores the pixels and statistics that At and the checks read. Nothing reaches those members
 * until Draw runs, so a change made after it needs another Draw to be seen. Positions given to Box
 * and positions read with At share one coordinate system. The cover test at the end needs no
 * device and checks the rectangle arithmetic alone.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiPass.h"
#include "platform/scene/World.h"
#include "platform/render/OffscreenDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace brevlo::test {
namespace {

using namespace platform;

// A 1280x720 screen has a canvas scale of 1, so canvas units are pixels here; rects
// are given from the screen's top-left corner, y down, as the screenshot reads.
class UiRender : public OffscreenWorldTest {
protected:
    // A skip raised in the base SetUp returns from the base function alone, so it has to be asked
    // for again here before anything is built. The canvas comes after the base call because it is
    // made in the world the base class supplies.
    void SetUp() override {
        OffscreenWorldTest::SetUp();
        if (IsSkipped()) return;
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // GUI::Label is called without any object of the fixture, so its labels are not tied to the
    // life of the world. Clearing them keeps a label of one test out of the pictures of the next.
    void TearDown() override { GUI::Clear(); }

    // Anchor and pivot are both the top-left corner, {0, 1} with y up, so y is negated to let
    // callers count downwards. For x 100, y 100, w 200, h 80 the position becomes {100, -100} and
    // the rect covers x 100 to 300 and y 100 to 180 on the screen. With a parent given the offsets
    // count from the parent's corner; null means the fixture's canvas.
    SceneObject& Node(const std::string& name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent ? parent : canvas);
        o.AddComponent<RectTransform>().SetPoint({0, 1}, {x, -y}, {w, h}, Vec2{0, 1});
        return o;
    }
    // Returns the image itself, so a test can still set its corner radius or fill before Draw;
    // gameObject() leads back to the node.
    Image& Box(const std::string& name, float x, float y, float w, float h, Color c, SceneObject* parent = nullptr) {
        Image& img = Node(name, x, y, w, h, parent).AddComponent<Image>();
        img.color = c;
        return img;
    }
    // Finish comes before the read so that the queued drawing is done when the pixels are fetched.
    // The statistics are copied out because the renderer dies at the end of the call; for the same
    // reason nothing that must last from one Draw to the next can be a member of it. A test may
    // call this repeatedly, and each call replaces the earlier pixels and statistics.
    void Draw() {
        Renderer renderer(*device);
        renderer.Render(world);
        device->Finish();
        stats = renderer.stats();
        pixels = device->ReadPixels();
        MaybeSave(*device, "ui.png");
    }
    Color At(int x, int y) const { return PixelAt(pixels, device->width(), x, y); }

    // Null until SetUp has run, and the parent Node falls back on. The world made the object; this
    // pointer only refers to it.
    SceneObject* canvas = nullptr;
    std::vector<uint8_t> pixels;
    RenderStats stats;
};

// Compares red, green and blue one by one and leaves alpha out. The default tolerance is about
// five steps of an 8-bit channel: 5/255 is 0.0196 and passes, 6/255 is 0.0235 and fails.
bool Near(Color a, Color b, float tolerance = 0.02f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

// The rect spans x 100 to 300 and y 100 to 180. The samples are its centre, a point 10 pixels left
// of it and one 5 pixels right of it, far enough from the sides that antialiasing cannot blur the
// answer.
TEST_F(UiRender, FlatImageFillsItsRectWithItsColour) {
    Box("Red", 100, 100, 200, 80, Color::Hex(0xE03020));
    Draw();
    EXPECT_TRUE(Near(At(200, 140), Color::Hex(0xE03020)));
    EXPECT_TRUE(Near(At(90, 140), Color::Black())) << "nothing outside; no camera clears to black";
    EXPECT_TRUE(Near(At(305, 140), Color::Black()));
}

// With radius 30 the top-left corner's circle is centred on (130, 130). The point (102, 102) is
// about 39.6 pixels from that centre and so cut away; (115, 130) is 15 pixels from it and filled.
// The top side is straight from x 130 to 270, which is why (200, 101) is white one pixel below the
// edge.
TEST_F(UiRender, RoundedCornersLeaveTheCornerPixelsEmpty) {
    Box("Rounded", 100, 100, 200, 100, Color::White()).cornerRadius = 30;
    Draw();
    EXPECT_TRUE(Near(At(102, 102), Color::Black()));
    EXPECT_TRUE(Near(At(115, 130), Color::White()));
    EXPECT_TRUE(Near(At(200, 101), Color::White())) << "edges away from the corners stay square";
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    // A plain int, since the straight and the radial fills take their origins from differently
    // named constants: Left, Right and Bottom for the one, RadialTop and RadialBottom for the
    // other.
    int origin;
    bool clockwise;
    // Share of the rect to fill, from 0 for nothing to 1 for the whole.
    float amount;
    // Sample points as fractions of the 200x200 rect (x right, y down) and whether each is filled.
    std::vector<std::pair<Vec2, bool>> samples;
};

TEST_F(UiRender, FilledImagesCoverTheirShareFromTheirOrigin) {
    const FillCase cases[] = {
        {"horizontal left half", Image::FillMethod::Horizontal, Image::Left, true, 0.5f, {{{0.25f, 0.5f}, true}, {{0.75f, 0.5f}, false}}},
        {"horizontal from right", Image::FillMethod::Horizontal, Image::Right, true, 0.3f, {{{0.9f, 0.5f}, true}, {{0.5f, 0.5f}, false}}},
        {"vertical from bottom", Image::FillMethod::Vertical, Image::Bottom, true, 0.3f, {{{0.5f, 0.9f}, true}, {{0.5f, 0.5f}, false}}},
        {"radial quarter from top, clockwise", Image::FillMethod::Radial360, Image::RadialTop, true, 0.25f,
         {{{0.75f, 0.25f}, true}, {{0.25f, 0.25f}, false}, {{0.75f, 0.75f}, false}}},
        {"radial three quarters from top, clockwise", Image::FillMethod::Radial360, Image::RadialTop, true, 0.75f,
         {{{0.75f, 0.25f}, true}, {{0.75f, 0.75f}, true}, {{0.25f, 0.75f}, true}, {{0.25f, 0.25f}, false}}},
        {"radial quarter from bottom, counter-clockwise", Image::FillMethod::Radial360, Image::RadialBottom, false, 0.25f,
         {{{0.75f, 0.75f}, true}, {{0.25f, 0.75f}, false}}},
        {"empty", Image::FillMethod::Horizontal, Image::Left, true, 0.0f, {{{0.1f, 0.5f}, false}}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image& img = Box("Fill", 400, 200, 200, 200, Color::White());
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.SetFillAmount(c.amount);
        Draw();
        for (const auto& [at, filled] : c.samples) {
            // Turns fractions of the rect into screen pixels: (0.25, 0.5) becomes 400 + 50, 200 +
            // 100, that is (450, 300).
            const Color px = At(400 + static_cast<int>(at.x * 200), 200 + static_cast<int>(at.y * 200));
            // The image is white over a black screen, so half brightness splits filled from empty.
            EXPECT_EQ(Luma(px) > 0.5f, filled) << "at " << at.x << ", " << at.y;
        }
        // The cases share one place on the screen, so the image must be gone before the next is
        // drawn, or its white would show where a later case expects nothing. A deferred Destroy
        // would wait for a frame end this loop never reaches. The reference img is dead from here
        // on.
        world.DestroyImmediate(img.gameObject());
    }
}

// Inner sits at its parent's corner and fills the panel, so (200, 200) shows white at the group's
// alpha over black: 1 x 0.5 = 0.5. The second box hangs from the canvas beside the panel and must
// keep its full brightness.
TEST_F(UiRender, CanvasGroupAlphaFadesEverythingBelowIt) {
    SceneObject& panel = Node("Panel", 100, 100, 300, 200);
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    Box("Inner", 0, 0, 300, 200, Color::White(), &panel);
    Box("Opaque", 500, 100, 100, 100, Color::White());
    Draw();
    EXPECT_NEAR(At(200, 200).r, 0.5f, 0.02f);
    EXPECT_NEAR(At(550, 150).r, 1.0f, 0.01f);
}

// The samples pick out the overlaps: (120, 120) lies in the red box alone, (200, 200) in red and
// green, and (300, 300) in green and blue. The last one can be blue only if the canvas with
// sorting order 5 is drawn after the one with order 1.
TEST_F(UiRender, LaterSiblingsDrawOnTopAndHigherSortingOrderCanvasesAboveLower) {
    Box("Under", 100, 100, 200, 200, Color::Red());
    Box("Over", 150, 150, 200, 200, Color::Hex(0x00FF00));
    // A canvas made first but sorted above draws over everything of the first canvas.
    SceneObject& top = world.CreateObject("TopCanvas");
    top.AddComponent<Canvas>().sortingOrder = 5;
    canvas->GetComponent<Canvas>()->sortingOrder = 1;
    Box("Blue", 280, 280, 60, 60, Color::Hex(0x0000FF), &top);
    Draw();
    EXPECT_TRUE(Near(At(120, 120), Color::Red()));
    EXPECT_TRUE(Near(At(200, 200), Color::Hex(0x00FF00)));
    EXPECT_TRUE(Near(At(300, 300), Color::Hex(0x0000FF)));
}

TEST_F(UiRender, DisabledButtonShowsItsDisabledTint) {
    Image& img = Box("Button", 100, 100, 200, 60, Color::White());
    Button& b = img.gameObject().AddComponent<Button>();
    b.interactable = false;
    // No frame is stepped in this test, so the tint is refreshed by hand once interactable has
    // changed.
    b.RefreshTint();
    Draw();
    const ColorBlock colours;
    // White takes on the tint, which is then blended over black, so the red that arrives is the
    // tint's red times its alpha.
    EXPECT_NEAR(At(200, 130).r, colours.disabled.r * colours.disabled.a, 0.03f) << "tint colour and alpha both apply";
}

// Scans the rect, x 100 to 500 and y 100 to 160, with a margin around it, so that ink spilling
// over any side is counted as stray. Red tells ink from background, as the text colour has full
// red and the screen none.
TEST_F(UiRender, TextDrawsGlyphsInsideItsRectInItsColour) {
    Text& t = Node("Label", 100, 100, 400, 60).AddComponent<Text>();
    t.text = "BREVLO";
    t.fontSize = 48;
    t.bold = true;
    t.color = Color::Hex(0xFFD000);
    t.alignment = TextAnchor::MiddleLeft;
    Draw();
    int inked = 0, strayOutside = 0;
    for (int y = 90; y < 170; ++y) {
        for (int x = 90; x < 620; ++x) {
            const Color c = At(x, y);
            const bool lit = c.r > 0.5f;
            const bool inside = x >= 100 && x < 500 && y >= 100 && y < 160;
            if (lit && inside) ++inked;
            if (lit && !inside) ++strayOutside;
            // Green is compared on nearly fully covered pixels alone. At a glyph's edge the blend
            // with black lowers both channels: half coverage would give a green of about 0.41
            // where the colour has 0.82.
            if (lit && inside && c.r > 0.95f) {
                EXPECT_NEAR(c.g, 0xD0 / 255.0f, 0.03f);
            }
        }
    }
    EXPECT_GT(inked, 1500);
    EXPECT_EQ(strayOutside, 0);
}

TEST_F(UiRender, OutlineRingsTheGlyphsInTheOutlineColour) {
    Text& t = Node("Label", 100, 100, 400, 80).AddComponent<Text>();
    t.text = "I";
    t.fontSize = 64;
    t.color = Color::White();
    t.outline = true;
    t.outlineColor = Color::Hex(0xFF0000);
    t.outlineWidth = 4;
    Draw();
    int red = 0;
    for (int y = 100; y < 180; ++y)
        for (int x = 100; x < 160; ++x) {
            const Color c = At(x, y);
            // High red with low green fits the outline alone: the white glyph has full green too,
            // and the black background has no red.
            if (c.r > 0.8f && c.g < 0.2f) ++red;
        }
    EXPECT_GT(red, 100);
}

TEST_F(UiRender, GuiLabelsDrawOverTheCanvas) {
    // The panel covers the whole 1280x720 screen and has no red, so a pixel with red above 0.8 can
    // come only from the label drawn over it.
    Box("Panel", 0, 0, 1280, 720, Color::Hex(0x000080));
    GUIStyle style;
    style.fontSize = 40;
    style.textColor = Color::White();
    GUI::Label(Rect{100, 100, 400, 50}, "IIIIIIII", style);
    Draw();
    int white = 0;
    for (int y = 100; y < 150; ++y)
        for (int x = 100; x < 300; ++x)
            if (At(x, y).r > 0.8f) ++white;
    EXPECT_GT(white, 300);
}

TEST_F(UiRender, RawImageShowsWhatItsRenderTextureCameraDrew) {
    // Shared by the camera, which draws into it, and the RawImage, which shows it. The map's rect
    // is twice the texture's side, so the picture is stretched; one flat colour keeps the samples
    // independent of filtering.
    auto target = std::make_shared<RenderTexture>(64, 64);
    SceneObject& camObject = world.CreateObject("MapCamera");
    Camera& cam = camObject.AddComponent<Camera>();
    cam.targetTexture = target;
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color::Hex(0x20C040);
    SceneObject& map = Node("Map", 200, 200, 128, 128);
    map.AddComponent<RawImage>().texture = target;
    // The first picture has no predecessor to stand in for it, and it shows in the very Draw that
    // makes it. The lag of one frame checked below starts with the second picture.
    Draw();
    EXPECT_TRUE(Near(At(264, 264), Color::Hex(0x20C040), 0.03f));
    EXPECT_TRUE(Near(At(190, 264), Color::Black())) << "the screen itself has no camera";

    // Later pictures show from the frame after they are drawn: reading the one still
    // being drawn would stall the frame until every queued draw is done.
    cam.backgroundColor = Color::Hex(0xC04020);
    Draw();
    EXPECT_TRUE(Near(At(264, 264), Color::Hex(0x20C040), 0.03f)) << "last frame's picture";
    Draw();
    EXPECT_TRUE(Near(At(264, 264), Color::Hex(0xC04020), 0.03f)) << "the new picture, once finished";
}

// A white wall fills the camera's view over a red background; opaque UI hides the
// wall behind it, but only where nothing of the wall can show.
TEST_F(UiRender, OpaquePanelsHideTheSceneOnlyWhereNothingShowsThrough) {
    SceneObject& camObject = world.CreateObject("Camera");
    Camera& cam = camObject.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    // Red belongs neither to the wall nor to any of the boxes, so a scene pixel wrongly left out
    // would show red instead of white.
    cam.backgroundColor = Color::Hex(0xFF0000);
    SceneObject& wall = world.CreateObject("Wall");
    wall.transform().SetLocalPosition({0, 0, 10});
    // Unlit, so the wall is plain white without any light in the world, and at 100 units wide and
    // 10 away it fills the view.
    wall.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({100, 100, 1})),
                                    Material::Create(ShaderKind::Unlit, Color::White()));
    Box("Panel", 100, 100, 400, 300, Color::Hex(0x203040)).cornerRadius = 40;
    Box("Glass", 700, 100, 300, 300, Color{0, 0, 0, 0.5f});
    Box("Small", 700, 500, 100, 100, Color::Hex(0x203040));
    Draw();
    // By the rule UiCover checks, the panel with radius 40 gives a middle column of x 140 to 460
    // and y 101 to 399, and side bands of y 140 to 360. The half-transparent box and the 100x100
    // one add no rect.
    EXPECT_EQ(stats.uiCoverRects, 3) << "the rounded panel's middle and two sides; glass and small ones hide nothing";
    EXPECT_TRUE(Near(At(300, 250), Color::Hex(0x203040)));
    EXPECT_TRUE(Near(At(101, 101), Color::White())) << "the wall in the panel's rounded-off corner";
    // Black at alpha 0.5 over the white wall leaves 0.5 in each channel, which also proves that
    // the wall was drawn there.
    EXPECT_TRUE(Near(At(850, 250), Color{0.5f, 0.5f, 0.5f}, 0.03f)) << "the wall through the glass";
}

// With a camera that keeps the screen's colour, what lies inside an opaque panel is
// drawn before the scene, which must neither paint over it nor reorder the UI.
TEST_F(UiRender, InsideOpaquePanelsUiDrawsFirstYetKeepsItsOrder) {
    SceneObject& camObject = world.CreateObject("Camera");
    // Clears depth but not colour, so UI pixels drawn before the scene are still there when the
    // camera starts.
    camObject.AddComponent<Camera>().clearFlags = CameraClearFlags::Depth;
    SceneObject& wall = world.CreateObject("Wall");
    wall.transform().SetLocalPosition({0, 0, 10});
    wall.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({100, 100, 1})),
                                    Material::Create(ShaderKind::Unlit, Color::White()));
    Box("Panel", 100, 100, 400, 300, Color::Hex(0x203040)).cornerRadius = 20;
    Box("Inside", 150, 150, 100, 100, Color::Hex(0x20C040));
    Box("Across", 380, 200, 150, 50, Color::Hex(0x2040C0));  // over the panel's edge: drawn after the scene
    Box("Above", 400, 190, 60, 70, Color::Hex(0xC04020));    // inside, but over "Across"
    Draw();
    // Some quads must go early and some must wait. Across reaches beyond the panel's right edge at
    // x 500 and waits for the scene; Above lies wholly within the panel but overlaps Across, so
    // drawing it early would put it underneath.
    EXPECT_GT(stats.uiEarlyQuads, 0);
    EXPECT_LT(stats.uiEarlyQuads, stats.uiQuads);
    EXPECT_TRUE(Near(At(300, 350), Color::Hex(0x203040))) << "the scene stays out of the panel";
    EXPECT_TRUE(Near(At(200, 200), Color::Hex(0x20C040)));
    EXPECT_TRUE(Near(At(430, 225), Color::Hex(0xC04020))) << "still above the box it overlaps";
    EXPECT_TRUE(Near(At(480, 225), Color::Hex(0x2040C0)));
    // The two samples lie on either side of the panel's edge at x 500: 480 shows Across over the
    // panel, 520 shows it over the scene.
    EXPECT_TRUE(Near(At(520, 225), Color::Hex(0x2040C0)));
    EXPECT_TRUE(Near(At(560, 225), Color::White())) << "the scene beside the panel";
    EXPECT_TRUE(Near(At(101, 101), Color::White())) << "and in its rounded-off corner";
}

// Which whole pixels a rounded rectangle hides: a pixel clear of every antialiased
// edge, and no rounded corner; as disjoint bands, and as the column and row they make.
TEST(UiCover, BandsSkipEdgesAndCorners) {
    struct Case {
        Rect rect;
        float radius;
        // Bands do not overlap one another. Spans may: the column and the row of a rounded rect
        // cross in its middle.
        std::vector<Rect> bands, spans;
    };
    // The first rect runs from x 10.5 to 110.5; one pixel in from each side gives 11.5 to 109.5,
    // and the whole pixels within are 12 to 109, a width of 97. In the second, the column spans x
    // 10 to 90 between the corners, and the side bands keep to y 10 to 50. The 2x2 rect has
    // nothing left once a pixel is taken off each side.
    const Case cases[] = {
        {{10.5f, 20, 100, 50}, 0, {{12, 21, 97, 48}}, {{12, 21, 97, 48}}},
        {{0, 0, 100, 60}, 10, {{10, 1, 80, 58}, {1, 10, 9, 40}, {90, 10, 9, 40}}, {{10, 1, 80, 58}, {1, 10, 98, 40}}},
        {{0, 0, 40, 40}, 30, {}, {}},  // a circle: no square band is clear of its edge
        {{0, 0, 2, 2}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        // Fresh vectors for each case, so that the comparison sees the rects of one call and no
        // others.
        std::vector<Rect> bands, spans;
        UiPass::AddCover(c.rect, c.radius, bands, &spans);
        const std::string at = std::to_string(c.rect.width) + "x" + std::to_string(c.rect.height) + " r" + std::to_string(c.radius);
        EXPECT_EQ(bands, c.bands) << at;
        EXPECT_EQ(spans, c.spans) << at;
    }
}

}  // namespace
}  // namespace brevlo::test
