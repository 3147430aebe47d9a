// Keyboard and gamepad play of a menu: the arrows move the focus to the nearest control
// that way, Tab goes round in screen order, Enter presses, Escape closes the open panel or
// does what Back does, focus stays inside an open panel, and a slider takes steps.
#include "frontend/FrontendTestWorld.h"
#include "frontend/MenuNavigator.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brevlo;
using frontendtest::FrontendTest;
using platform::GamepadButton;
using platform::Input;
using platform::Key;
using platform::SceneObject;

namespace {

// Lays out five buttons and a hidden two-button panel on a canvas, then drives the navigator
// through the shared input state, frame by frame. Buttons only write their names into a list, so a
// press has no effect on the menu itself.
class MenuNavigatorTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // Input state is shared by the whole process, so it is cleared before and after each test.
        // A key left down would otherwise reach the next one.
        Input::State().Reset();
        platform::World::BuildScope scope(world);
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<platform::Canvas>();
        canvas->AddComponent<platform::RectTransform>();
        //   Up
        // Left  Mid  Right        (Back in the top-left corner)
        for (auto [name, x, y] : {std::tuple{"Up", 0.0f, 150.0f}, {"Left", -300.0f, 0.0f}, {"Mid", 0.0f, 0.0f},
                                  {"Right", 300.0f, 0.0f}, {"Back", -560.0f, 300.0f}})
            MakeButton(*canvas, name, {x, y});
        panel = &world.CreateObject("panel", canvas);
        panel->AddComponent<platform::RectTransform>().SetFill();
        MakeButton(*panel, "PanelYes", {-100, -200});
        MakeButton(*panel, "PanelNo", {100, -200});
        // The panel starts closed, so its buttons are out of reach until a test opens it.
        panel->SetActive(false);
        navigator = &world.CreateObject("MenuNavigator").AddComponent<MenuNavigator>();
        // Pairs the panel with the button that Escape presses while it is open, here PanelNo.
        navigator->panels = {{panel, Find("PanelNo")}};
        navigator->backButton = Find("Back");
        SceneObject& ring = world.CreateObject("focusRing", canvas);
        ring.AddComponent<platform::RectTransform>();
        // The ring is an image on the same canvas as the controls, so it must not catch the
        // pointer meant for them.
        ring.AddComponent<platform::Image>().raycastTarget = false;
        navigator->focusRing = &ring;
    }
    void TearDown() override {
        Input::State().Reset();
        FrontendTest::TearDown();
    }

    // Places a 120 by 60 button at an offset from the parent's centre, with y pointing up. The
    // order of the names in the list is the order of the presses.
    platform::Button& MakeButton(SceneObject& parent, const std::string& name, platform::Vec2 at) {
        SceneObject& o = world.CreateObject(name, &parent);
        o.AddComponent<platform::RectTransform>().SetPoint({0.5f, 0.5f}, at, {120, 60});
        o.AddComponent<platform::Image>();
        platform::Button& b = o.AddComponent<platform::Button>();
        b.clickSound = false;
        // The name is captured by value because the parameter is gone by the time the button is
        // pressed.
        b.onClick.AddListener([this, name] { pressed.push_back(name); });
        return b;
    }
    // Works for buttons in the closed panel as well. The name must exist, as the result is not
    // checked for null.
    platform::Button* Find(const std::string& name) {
        return world.FindAny(name)->GetComponent<platform::Button>();
    }
    // Presses and releases keys over one frame, as a player would.
    void Tap(std::vector<Key> keys) {
        // BeginFrame comes before the keys change, so the change belongs to the frame that
        // follows. The release gets a frame of its own, which makes the next tap of the same key a
        // fresh press.
        Input::State().BeginFrame();
        // Keys given together go down in the same frame, as Shift with Tab needs.
        for (Key k : keys) Input::State().SetKey(k, true);
        Frame();
        Input::State().BeginFrame();
        for (Key k : keys) Input::State().SetKey(k, false);
        Frame();
    }
    // The gamepad counterpart of Tap: one frame down, one frame up.
    void Pad(GamepadButton button) {
        Input::State().BeginFrame();
        Input::State().SetGamepadButton(button, true);
        Frame();
        Input::State().BeginFrame();
        Input::State().SetGamepadButton(button, false);
        Frame();
    }
    std::string Focused() {
        // Focus may be on nothing, which is returned as an empty name.
        platform::Selectable* s = navigator->focused();
        return s ? s->gameObject().name() : "";
    }

    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    MenuNavigator* navigator = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(MenuNavigatorTest, TheRingShowsOnlyOnceAKeyIsUsed) {
    StartScene();
    EXPECT_FALSE(navigator->focusRing->activeSelf());
    Tap({Key::Tab});
    EXPECT_EQ(Focused(), "Back");  // screen order: the top row first
    EXPECT_TRUE(navigator->focusRing->activeSelf());
}

TEST_F(MenuNavigatorTest, ArrowsGoToTheNearestControlThatWay) {
    StartScene();
    // Focus is set by hand so that the first arrow moves from a known place.
    navigator->Focus(Find("Mid"));
    struct Step {
        Key key;
        const char* lands;
    };
    // The second Right has nothing further that way, so focus stays. From Left at (-300, 0), Up
    // lies about 335 units off and Back about 397, so the up arrow lands on Up.
    for (const Step s : {Step{Key::RightArrow, "Right"}, Step{Key::RightArrow, "Right"}, Step{Key::LeftArrow, "Mid"},
                         Step{Key::LeftArrow, "Left"}, Step{Key::UpArrow, "Up"}, Step{Key::DownArrow, "Mid"}}) {
        Tap({s.key});
        EXPECT_EQ(Focused(), s.lands);
    }
}

TEST_F(MenuNavigatorTest, TabGoesRoundInScreenOrderAndShiftTabBack) {
    StartScene();
    // Rows go from top to bottom and each row from left to right: Back at y 300, Up at 150, then
    // the three at 0. The fifth Tab wraps to Back, and Shift with Tab wraps the other way, to
    // Right.
    navigator->Focus(Find("Back"));
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        Tap({Key::Tab});
        order.push_back(Focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Up", "Left", "Mid", "Right", "Back"}));
    Tap({Key::LeftShift, Key::Tab});
    EXPECT_EQ(Focused(), "Right");
}

TEST_F(MenuNavigatorTest, EnterSpaceAndTheAButtonPressTheFocusedButton) {
    StartScene();
    navigator->Focus(Find("Left"));
    Tap({Key::Return});
    Tap({Key::Space});
    Pad(GamepadButton::A);
    // Three taps give exactly three entries, so the frame that releases a key presses nothing.
    EXPECT_EQ(pressed, (std::vector<std::string>{"Left", "Left", "Left"}));
}

TEST_F(MenuNavigatorTest, EscapeClosesTheOpenPanelFirstAndOtherwiseGoesBack) {
    StartScene();
    // The recorded press does not close the panel, so it is still open when B follows and PanelNo
    // is pressed twice. Only after the test hides it does Escape reach Back.
    panel->SetActive(true);
    Tap({Key::Escape});
    Pad(GamepadButton::B);
    panel->SetActive(false);
    Tap({Key::Escape});
    EXPECT_EQ(pressed, (std::vector<std::string>{"PanelNo", "PanelNo", "Back"}));
}

TEST_F(MenuNavigatorTest, FocusStaysInsideAnOpenPanel) {
    StartScene();
    navigator->Focus(Find("Mid"));
    panel->SetActive(true);
    Tap({Key::DownArrow});  // the first key only finds the panel
    EXPECT_EQ(Focused(), "PanelYes");
    // Three Tabs over two buttons force at least one wrap, which is where focus could slip out to
    // the menu.
    for (int i = 0; i < 3; ++i) {
        Tap({Key::Tab});
        EXPECT_TRUE(Focused() == "PanelYes" || Focused() == "PanelNo") << Focused();
    }
    // The panel has nothing higher up, but the menu behind it does, so a search that ignored the
    // panel would leave it here.
    Tap({Key::UpArrow});
    EXPECT_TRUE(Focused() == "PanelYes" || Focused() == "PanelNo");
}

TEST_F(MenuNavigatorTest, AHiddenOrRefusingControlIsSkipped) {
    StartScene();
    // Right is the only control to the right of Mid, so once it refuses input the arrow has
    // nowhere to go and focus stays.
    Find("Right")->interactable = false;
    navigator->Focus(Find("Mid"));
    Tap({Key::RightArrow});
    EXPECT_EQ(Focused(), "Mid");
    world.FindAny("Left")->SetActive(false);
    Tap({Key::LeftArrow});
    EXPECT_EQ(Focused(), "Back");  // the only control left that way
}

TEST_F(MenuNavigatorTest, AFocusedSliderTakesLeftAndRightAsSteps) {
    platform::Slider* slider = nullptr;
    {
        platform::World::BuildScope scope(world);
        SceneObject& o = world.CreateObject("musicSlider", canvas);
        // The slider sits 120 units below Mid, which is why the up arrow at the end lands there.
        o.AddComponent<platform::RectTransform>().SetPoint({0.5f, 0.5f}, {0, -120}, {300, 40});
        o.AddComponent<platform::Image>();
        slider = &o.AddComponent<platform::Slider>();
        slider->SetValue(0.5f);
    }
    StartScene();
    navigator->Focus(slider);
    // Each arrow is a step of 0.1: 0.5 to 0.6, then back through 0.5 to 0.4. The later taps work
    // only if focus stays on the slider. The tolerance allows for float rounding.
    Tap({Key::RightArrow});
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
    Tap({Key::LeftArrow});
    Tap({Key::LeftArrow});
    EXPECT_NEAR(slider->value(), 0.4f, 1e-5f);
    Tap({Key::UpArrow});
    EXPECT_EQ(Focused(), "Mid");
}

}  // namespace
