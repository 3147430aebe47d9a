/*
 * Exercises the widgets through the state a player or script would see: image fill and alpha,
 * slider values, and recorded GUI labels. The slider tests queue pointer events in screen pixels
 * and then call Frame, which delivers them, before reading the value; a listener collects the
 * reported changes. Value limits are checked with out-of-range and NaN input as well as ordinary
 * numbers.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Slider.h"

using namespace platform;
using uitest::UiTest;

namespace {

// EXPECT_EQ also proves that NaN is replaced and not stored, since NaN never compares equal to
// anything. The Image stands alone here, with no object or world behind it.
TEST(Image, FillAmountClampsOnEveryWrite) {
    struct Case { float written, read; };
    const std::vector<Case> cases = {{0.25f, 0.25f}, {1.5f, 1}, {-0.2f, 0}, {1, 1}, {0, 0},
                                     {std::numeric_limits<float>::quiet_NaN(), 0},
                                     {std::numeric_limits<float>::infinity(), 1}};
    Image image;
    for (const Case& c : cases) {
        image.SetFillAmount(c.written);
        EXPECT_EQ(image.fillAmount(), c.read) << "wrote " << c.written;
    }
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesDownTheChain) {
    SceneObject& panel = world.CreateObject("panel", canvasObject);
    panel.AddComponent<RectTransform>().SetFill();
    auto& outer = panel.AddComponent<CanvasGroup>();
    SceneObject& inner = world.CreateObject("inner", &panel);
    inner.AddComponent<RectTransform>().SetFill();
    auto& innerGroup = inner.AddComponent<CanvasGroup>();
    SceneObject& icon = Box("icon", {0, 0}, {10, 10}, &inner);
    Image& image = *icon.GetComponent<Image>();
    image.color = {1, 1, 1, 0.8f};

    outer.alpha = 0.5f;
    innerGroup.alpha = 0.5f;
    // Both groups count: 0.5 * 0.5 = 0.25, and the image's own 0.8 brings the displayed alpha to
    // 0.2.
    EXPECT_FLOAT_EQ(image.GroupAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(image.DisplayColor().a, 0.2f);
    EXPECT_FLOAT_EQ(image.color.a, 0.8f) << "the graphic's own colour is untouched";

    innerGroup.SetEnabled(false);
    EXPECT_FLOAT_EQ(image.GroupAlpha(), 0.5f) << "a disabled group does not fade";
    image.tint = {1, 1, 1, 0.5f};
    // The factors are the colour's alpha, the tint's alpha and the outer group; the inner group is
    // still disabled and adds none.
    EXPECT_FLOAT_EQ(image.EffectiveAlpha(), 0.8f * 0.5f * 0.5f);
}

class SliderTest : public UiTest {
protected:
    // A 400x40 track at the screen centre (x 440..840 px at 1280x720) with a fill area
    // and a handle area laid out Unity-style.
    void SetUp() override {
        // Has to run first, because Box parents to canvasObject, which the base SetUp creates.
        UiTest::SetUp();
        SceneObject& o = Box("lifterSlider", {0, 0}, {400, 40});
        slider = &o.AddComponent<Slider>();
        SceneObject& fillArea = world.CreateObject("Fill Area", &o);
        fillArea.AddComponent<RectTransform>().SetFill();
        SceneObject& fill = Box("Fill", {0, 0}, {0, 0}, &fillArea);
        fill.GetComponent<RectTransform>()->sizeDelta = {0, 0};
        SceneObject& handleArea = world.CreateObject("Handle Slide Area", &o);
        handleArea.AddComponent<RectTransform>().SetFill();
        SceneObject& handle = Box("Handle", {0, 0}, {20, 0}, &handleArea);
        slider->fillRect = fill.GetComponent<RectTransform>();
        slider->handleRect = handle.GetComponent<RectTransform>();
        // Keeps each reported value in order, so a test can check how many notifications came as
        // well as the last one.
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, PressJumpsToPointerAndDragFollowsClampingAtTheEnds) {
    // The event takes effect in the next Frame. The track starts at 440 px and is 400 wide, so
    // (540 - 440) / 400 = 0.25.
    events.PointerDown(0, {540, 360});  // a quarter along
    Frame();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    events.PointerMove(0, {740, 350});
    Frame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f) << "vertical movement does not matter";
    events.PointerMove(0, {1200, 360});
    Frame();
    EXPECT_EQ(slider->value(), 1) << "dragged past the right end";
    events.PointerMove(0, {10, 360});
    Frame();
    EXPECT_EQ(slider->value(), 0) << "dragged past the left end";
    events.PointerUp(0, {10, 360});
    Frame();
    // The four entries are 0.25, 0.75, 1 and 0; letting go at the same place reports nothing more.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.back(), 0);

    // The fill reaches the value and the handle sits on it.
    slider->SetValue(0.5f);
    const Rect fill = slider->fillRect->ScreenRect();
    EXPECT_NEAR(fill.x, 440, 1e-3f);
    EXPECT_NEAR(fill.width, 200, 1e-3f);
    EXPECT_NEAR(slider->handleRect->ScreenCenter().x, 640, 1e-3f);
}

TEST_F(SliderTest, ValueClampsToRangeAndWholeNumbersRound) {
    struct Case { float minV, maxV; bool whole; float written, read; };
    const std::vector<Case> cases = {
        {0, 1, false, 0.3f, 0.3f}, {0, 1, false, 2, 1}, {0, 1, false, -1, 0},
        {0, 10, true, 3.4f, 3}, {0, 10, true, 3.6f, 4}, {0, 10, true, 12, 10},
        {-5, 5, false, -7, -5}, {2, 4, true, std::numeric_limits<float>::quiet_NaN(), 2},
    };
    // One slider serves all the cases, so the range and rounding are set before each write. For
    // example 12 in 0..10 reads 10, and NaN in 2..4 reads the minimum, 2.
    for (const Case& c : cases) {
        slider->minValue = c.minV;
        slider->maxValue = c.maxV;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.written);
        EXPECT_EQ(slider->value(), c.read) << c.written << " in " << c.minV << ".." << c.maxV;
    }
    // Narrowing the range later still reads inside it.
    slider->minValue = 0;
    slider->maxValue = 1;
    slider->wholeNumbers = false;
    slider->SetValue(0.9f);
    slider->maxValue = 0.5f;
    // The limit was changed after the write of 0.9, with no further SetValue, so the clamp has to
    // show in the read itself.
    EXPECT_EQ(slider->value(), 0.5f);
}

TEST_F(SliderTest, DragWithWholeNumbersSnapsAndScriptedPointHoldsAValue) {
    slider->maxValue = 4;
    slider->wholeNumbers = true;
    events.PointerDown(-1, {440 + 400 * 0.6f, 360});  // 2.4 -> 2
    Frame();
    EXPECT_EQ(slider->value(), 2);
    events.PointerUp(-1, {440 + 400 * 0.6f, 360});
    Frame();

    // Rounding has to be off again, or 0.9 would snap to 1 in the loop below.
    slider->maxValue = 1;
    slider->wholeNumbers = false;
    // The values 1 and 0 put the press at the limits of the slider's travel, where it must still
    // be caught. Each round ends with a release so that the next press starts afresh.
    for (float want : {0.9f, 1.0f, 0.0f}) {
        std::optional<Vec2> p = slider->ScreenPointOfValue(want);
        ASSERT_TRUE(p);
        events.PointerDown(0, *p);
        Frame();
        EXPECT_NEAR(slider->value(), want, 1e-4f) << "pressing at the point of " << want;
        EXPECT_TRUE(slider->isPressed());
        events.PointerUp(0, *p);
        Frame();
    }
}

TEST_F(SliderTest, BottomToTopReadsScreenYUpwards) {
    slider->direction = Slider::Direction::BottomToTop;
    // Screen y grows downwards, so the value is measured from the bottom edge: (560 - 460) / 400 =
    // 0.25, where measuring from the top would give 0.75.
    slider->gameObject().GetComponent<RectTransform>()->sizeDelta = {40, 400};  // y 160..560 px
    events.PointerDown(0, {640, 460});  // a quarter up from the bottom edge
    Frame();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
}

TEST(GUI, LabelsAreRecordedPerFrameInCallOrder) {
    // The recorded labels are static state shared by the whole process, so leftovers from earlier
    // calls would upset the count.
    GUI::Clear();
    GUIStyle style;
    style.fontSize = 30;
    style.alignment = TextAnchor::MiddleCenter;
    GUI::Label({0, 0, 200, 40}, "FPS 60", style);
    GUI::Label({0, 40, 200, 40}, "second");
    std::vector<GUI::LabelCall> labels = GUI::TakeFrameLabels();
    // Fatal on purpose: the checks below index the list and must not run on a shorter one.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "FPS 60");
    EXPECT_EQ(labels[0].style.fontSize, 30);
    EXPECT_EQ(labels[1].screenRect.y, 40);
    EXPECT_TRUE(GUI::TakeFrameLabels().empty()) << "taking the list empties it for the next frame";
}

}  // namespace
