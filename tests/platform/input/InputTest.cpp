/*
 * Checks input at two levels. The InputState tests call its setters directly and step frames with
 * BeginFrame, while the UiTest ones send pointer events, run Frame and read the result through the
 * static Input calls. Both depend on order: edges, drag distance and touch phases describe a
 * single frame, so each must be read before the next one begins.
 */
#include <gtest/gtest.h>

#include "../ui/UiTestWorld.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"

using namespace platform;
using uitest::UiTest;

namespace {

TEST(InputState, KeyDownAndUpLastOneFrame) {
    InputState s;
    s.BeginFrame();
    s.SetKey(Key::Space, true);
    EXPECT_TRUE(s.GetKeyDown(Key::Space));
    EXPECT_TRUE(s.GetKey(Key::Space));
    s.BeginFrame();
    EXPECT_FALSE(s.GetKeyDown(Key::Space));
    EXPECT_TRUE(s.GetKey(Key::Space)) << "still held";
    s.SetKey(Key::Space, false);
    EXPECT_TRUE(s.GetKeyUp(Key::Space));
    s.BeginFrame();
    EXPECT_FALSE(s.GetKeyUp(Key::Space));

    // A tap inside one frame still reads as a down in that frame.
    s.SetKey(Key::Escape, true);
    // The release must not erase the press: both edges are kept for the frame, while the held
    // state follows the last call.
    s.SetKey(Key::Escape, false);
    EXPECT_TRUE(s.GetKeyDown(Key::Escape));
    EXPECT_TRUE(s.GetKeyUp(Key::Escape));
    EXPECT_FALSE(s.GetKey(Key::Escape));
}

TEST(InputState, DrivingAxesCombineKeysAndStick) {
    struct Case {
        const char* name;
        Key key;
        float stickX, stickY;
        float horizontal, vertical;
    };
    // The stick is rescaled past its dead zone, so it starts from 0 at the edge and still reaches
    // 1. With a dead zone of 0.2, 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and 0.15 gives 0. The
    // key's -1 or 1 is then added: right arrow plus full stick is 2, clamped to 1, and A against
    // full right cancels to 0.
    const Case cases[] = {
        {"nothing", Key::None, 0, 0, 0, 0},
        {"D", Key::D, 0, 0, 1, 0},
        {"left arrow", Key::LeftArrow, 0, 0, -1, 0},
        {"W", Key::W, 0, 0, 0, 1},
        {"S", Key::S, 0, 0, 0, -1},
        {"stick inside the dead zone", Key::None, 0.15f, -0.1f, 0, 0},
        {"stick full left and up", Key::None, -1, 1, -1, 1},
        {"stick halfway past the dead zone", Key::None, 0.6f, 0, 0.5f, 0},
        {"key and stick add up but clamp", Key::RightArrow, 1, 0, 1, 0},
        {"key against the stick", Key::A, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh state per case, so no key or stick value carries over from the one before.
        InputState s;
        s.SetKey(c.key, true);
        s.SetGamepadConnected(true);
        s.SetGamepadAxis(GamepadAxis::LeftX, c.stickX);
        s.SetGamepadAxis(GamepadAxis::LeftY, c.stickY);
        EXPECT_NEAR(s.GetAxis("Horizontal"), c.horizontal, 1e-5f) << c.name;
        EXPECT_NEAR(s.GetAxis("Vertical"), c.vertical, 1e-5f) << c.name;
    }
    EXPECT_EQ(InputState().GetAxis("Jump"), 0) << "unknown axes read 0";
}

TEST(InputState, FocusLossReleasesHeldInput) {
    InputState s;
    s.SetKey(Key::W, true);
    s.SetGamepadButton(GamepadButton::A, true);
    s.BeginFrame();
    // Called after BeginFrame, since the next BeginFrame would clear the key-up edge that this
    // release has to report.
    s.ReleaseAll();
    EXPECT_FALSE(s.GetKey(Key::W));
    EXPECT_TRUE(s.GetKeyUp(Key::W));
    EXPECT_FALSE(s.GetGamepadButton(GamepadButton::A));
}

TEST_F(UiTest, MouseAxesFollowPointerDragsOnly) {
    events.PointerMove(-1, {100, 100});  // hovering, nothing held
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);

    events.PointerDown(-1, {100, 100});
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "a press alone is no drag";

    // Moves within one frame add up: x goes 100, 115, 130 for a total of 30. Pointer y grows
    // downward, so 100 to 90 counts as +10 on the axis.
    events.PointerMove(-1, {115, 100});
    events.PointerMove(-1, {130, 90});
    Frame();
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 30 * InputState::kDefaultDragSensitivity, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 10 * InputState::kDefaultDragSensitivity, 1e-5f) << "dragging up is +y";
    EXPECT_EQ(Input::mousePosition(), Vec2(130, 90));

    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "no movement this frame";

    events.PointerUp(-1, {130, 90});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    events.PointerMove(-1, {200, 90});
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "released: moving the mouse is no drag";
}

TEST_F(UiTest, TouchesMirrorTheirPhases) {
    events.PointerDown(3, {10, 20});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a finger is not the mouse";

    // With no new event the touch stays listed, but its phase moves on from Began.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    events.PointerMove(3, {40, 20});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, 0));
    // A travel of 30 must read as 3; the factor of 0.1 is written out here, not taken from
    // kDefaultDragSensitivity.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3, 1e-5f) << "finger drags feed the axis too";

    // A lifted finger stays listed for one more frame as Ended, so code that polls once a frame
    // can see it go; the frame after drops it.
    events.PointerUp(3, {40, 20});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
