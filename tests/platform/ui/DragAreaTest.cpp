#include "platform/ui/DragArea.h"

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/ui/Button.h"

using namespace platform;
using uitest::UiTest;

namespace {

// A full-screen drag pad with a button over part of it, events handled in the frame as
// the engine does, and the axes read from inside the frame.
class DragAreaTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SceneObject& pad = world.CreateObject("touchPad", canvasObject);
        pad.AddComponent<RectTransform>().SetFill();
        pad.AddComponent<Image>().color = Color::Clear();
        pad.AddComponent<DragArea>();
        button = &Box("Button", {300, 0}, {200, 200});
        button->AddComponent<Button>();
    }
    void Step() {
        world.RunFrame(1 / 60.f, {.input = [this] {
                                      Input::State().BeginFrame();
                                      events.Process(world);
                                  },
                                  .draw = [this] {
                                      x += DragArea::GetAxis("Mouse X");
                                      y += DragArea::GetAxis("Mouse Y");
                                  }});
    }
    // Press at `from`, move by `by` over two frames, release.
    void Drag(Vec2 from, Vec2 by) {
        events.PointerDown(0, from);
        Step();
        events.PointerMove(0, from + by * 0.5f);
        Step();
        events.PointerMove(0, from + by);
        Step();
        events.PointerUp(0, from + by);
        Step();
    }

    SceneObject* button = nullptr;
    float x = 0, y = 0;
};

TEST_F(DragAreaTest, DragsOnThePadFeedTheAxesAndDragsOnAButtonDoNot) {
    Drag({200, 360}, {100, -40});  // right and up
    EXPECT_FLOAT_EQ(x, 100 * InputState::kDefaultDragSensitivity);
    EXPECT_FLOAT_EQ(y, 40 * InputState::kDefaultDragSensitivity) << "up is positive";
    x = y = 0;
    Drag(At(*button), {100, -40});
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
}

TEST_F(DragAreaTest, WithoutAnEnabledPadTheAxesAreInputs) {
    world.Find("touchPad")->SetActive(false);
    Drag(At(*button), {100, 0});
    EXPECT_FLOAT_EQ(x, 100 * InputState::kDefaultDragSensitivity);
}

}  // namespace
