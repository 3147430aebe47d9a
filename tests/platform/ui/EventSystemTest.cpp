/*
 * Drives the UI event system with synthetic pointers and checks which graphic is hit, which button
 * is pressed or clicked, and which hooks run. Pointer calls feed the events object and Frame lets
 * them take effect, so a test feeds calls, runs a frame and then looks at the result. A Box at {0,
 * 0} is centred on screen point (640, 360), with canvas y pointing up and screen y pointing down.
 * PointerLog records the hooks an object receives, and MakeButton wires a button to a click
 * counter.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Text.h"

using namespace platform;
using uitest::UiTest;

namespace {

// Records the pointer hooks it receives, as a drag pad or a press-feedback script would.
class PointerLog : public Component {
public:
    std::vector<std::string> hooks;
    // Running total of the deltas, to compare with the pointer's whole path.
    Vec2 dragSum{0, 0};
    PointerEvent last;
    void OnPointerDown(PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(PointerEvent& e) override { Note("up", e); }
    void OnPointerClick(PointerEvent& e) override { Note("click", e); }
    void OnDrag(PointerEvent& e) override {
        dragSum += e.delta;
        Note("drag", e);
    }

private:
    void Note(const char* hook, PointerEvent& e) {
        hooks.emplace_back(hook);
        // Copied, so that a test can read the event's fields after delivery is over.
        last = e;
    }
};

class EventSystemTest : public UiTest {
protected:
    // clicks may be null for a button whose clicks do not matter. The listener keeps the bare
    // pointer, so the counter has to live as long as the button can be clicked.
    Button& MakeButton(const std::string& name, Vec2 position, int* clicks) {
        SceneObject& o = Box(name, position, {100, 60});
        Button& b = o.AddComponent<Button>();
        if (clicks) b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Press and release fall in separate frames, as with a real tap. Pointer -1 is the mouse in
    // the hover test, and 0 and up are fingers.
    void Tap(Vec2 at, int pointer = -1) {
        events.PointerDown(pointer, at);
        Frame();
        events.PointerUp(pointer, at);
        Frame();
    }
    std::string HitName(Vec2 at) {
        Graphic* g = EventSystem::Raycast(world, at);
        // Raycast returns null when nothing is hit.
        return g ? g->gameObject().name() : "none";
    }
};

TEST_F(EventSystemTest, TopmostRaycastableGraphicWins) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& group, SceneObject& top)> tweak;
        const char* expected;
    };
    // The first point tested lies in both boxes, so "top" means the tweak left the top box
    // catching, "bottom" that the pointer passed through it, and "none" that the whole group let
    // it through.
    const std::vector<Case> cases = {
        {"later sibling is on top", [](SceneObject&, SceneObject&) {}, "top"},
        {"inactive object catches nothing", [](SceneObject&, SceneObject& top) { top.SetActive(false); }, "bottom"},
        {"disabled image catches nothing",
         [](SceneObject&, SceneObject& top) { top.GetComponent<Image>()->SetEnabled(false); }, "bottom"},
        {"raycastTarget off", [](SceneObject&, SceneObject& top) { top.GetComponent<Image>()->raycastTarget = false; },
         "bottom"},
        {"scale 0 hides from raycasts", [](SceneObject&, SceneObject& top) { top.transform().SetLocalScale({0, 0, 0}); },
         "bottom"},
        {"scale 0 on one axis",
         [](SceneObject&, SceneObject& top) { top.transform().SetLocalScale({1, 0, 1}); }, "bottom"},
        {"fully transparent graphic still catches",
         [](SceneObject&, SceneObject& top) { top.GetComponent<Image>()->color.a = 0; }, "top"},
        {"group with blocksRaycasts off lets through",
         [](SceneObject&, SceneObject& top) { top.AddComponent<CanvasGroup>().blocksRaycasts = false; }, "bottom"},
        {"group above the top object lets through",
         [](SceneObject& group, SceneObject&) { group.AddComponent<CanvasGroup>().blocksRaycasts = false; }, "none"},
        {"faded-out, switched-off group lets through",
         [](SceneObject&, SceneObject& top) {
             // Alpha 0 alone still catches, as the next case shows; interactable has to be off as
             // well before the pointer passes through.
             auto& g = top.AddComponent<CanvasGroup>();
             g.alpha = 0;
             g.interactable = false;
         },
         "bottom"},
        {"faded-out but interactable group still catches",
         [](SceneObject&, SceneObject& top) { top.AddComponent<CanvasGroup>().alpha = 0; }, "top"},
        {"disabled group counts as absent",
         [](SceneObject&, SceneObject& top) {
             auto& g = top.AddComponent<CanvasGroup>();
             g.blocksRaycasts = false;
             g.SetEnabled(false);
         },
         "top"},
    };
    for (const Case& c : cases) {
        SceneObject& group = world.CreateObject("group", canvasObject);
        group.AddComponent<RectTransform>().SetFill();
        // Bottom spans x 540 to 740 and top, shifted by 20, spans 560 to 760: x 650 is in both, x
        // 550 only in bottom.
        SceneObject& bottom = Box("bottom", {0, 0}, {200, 200}, &group);
        SceneObject& top = Box("top", {20, 0}, {200, 200}, &group);
        c.tweak(group, top);
        EXPECT_EQ(HitName({650, 360}), c.expected) << c.name;
        EXPECT_EQ(HitName({550, 360}), std::string(c.expected) == "none" ? "none" : "bottom")
            << c.name << ": left of the top box only the bottom one is there";
        (void)bottom;
        // Removed at once, so that the next case does not raycast against these boxes.
        world.DestroyImmediate(group);
    }
}

TEST_F(EventSystemTest, ChildDrawsOverParentAndHigherSortingOrderCanvasWins) {
    SceneObject& parent = Box("parent", {0, 0}, {300, 300});
    Box("child", {0, 0}, {50, 50}, &parent);
    // The child spans x 615 to 665 and the parent 490 to 790, so x 520 is over the parent alone.
    EXPECT_EQ(HitName({640, 360}), "child");
    EXPECT_EQ(HitName({520, 360}), "parent");

    // A canvas made later but sorted below loses; raising it above wins.
    SceneObject& overlay = world.CreateObject("Overlay");
    overlay.AddComponent<RectTransform>();
    Canvas& overlayCanvas = overlay.AddComponent<Canvas>();
    // The main canvas has a sortingOrder between -1 and 5, so this value puts the overlay under it
    // and the later one puts it above.
    overlayCanvas.sortingOrder = -1;
    Box("overlayBox", {0, 0}, {400, 400}, &overlay);
    EXPECT_EQ(HitName({640, 360}), "child");
    overlayCanvas.sortingOrder = 5;
    EXPECT_EQ(HitName({640, 360}), "overlayBox");
}

// Graphics draw (and take pointers) canvas by canvas, lower sortingOrder first and
// hierarchy order among equals; within a canvas in the tree's order, whatever order
// things were enabled in; a nested canvas draws its own graphics, a disabled one none.
TEST_F(EventSystemTest, GraphicsInDrawOrderFollowsCanvasesAndTheTreeNotEnableOrder) {
    // Each name is followed by a space, hence the trailing one in the expected strings.
    auto names = [&] {
        std::string out;
        for (Graphic* g : Canvas::GraphicsInDrawOrder(world)) out += g->gameObject().name() + " ";
        return out;
    };
    SceneObject& first = Box("first", {0, 0}, {10, 10});
    SceneObject& second = Box("second", {0, 0}, {10, 10});
    Box("inner", {0, 0}, {10, 10}, &second);
    SceneObject& nested = world.CreateObject("nested", &first);
    nested.AddComponent<RectTransform>();
    Canvas& nestedCanvas = nested.AddComponent<Canvas>();
    Box("nestedBox", {0, 0}, {10, 10}, &nested);
    SceneObject& off = world.CreateObject("off", &second);
    off.AddComponent<RectTransform>();
    off.AddComponent<Canvas>().SetEnabled(false);
    Box("offBox", {0, 0}, {10, 10}, &off);
    SceneObject& below = world.CreateObject("Below");
    below.AddComponent<RectTransform>();
    below.AddComponent<Canvas>().sortingOrder = -1;
    Box("belowBox", {0, 0}, {10, 10}, &below);
    // Below comes first with its -1. The nested canvas ties with the main one and follows it, so
    // nestedBox comes after inner although its canvas sits under first.
    EXPECT_EQ(names(), "belowBox first second inner nestedBox ");

    // Takes nestedBox out as well, since its canvas is a child of first.
    first.SetActive(false);
    EXPECT_EQ(names(), "belowBox second inner ");
    first.SetActive(true);  // enabled last, still drawn in its place
    EXPECT_EQ(names(), "belowBox first second inner nestedBox ");
    // -2 sorts the nested canvas ahead of Below's -1, whatever its place in the tree.
    nestedCanvas.sortingOrder = -2;
    EXPECT_EQ(names(), "nestedBox belowBox first second inner ");
    // second carries inner along to the other canvas, where both draw after belowBox, the earlier
    // sibling.
    second.transform().SetParent(&below.transform());
    EXPECT_EQ(names(), "nestedBox belowBox second inner first ");
    // Added last to the main canvas, so it draws after first.
    Box("late", {0, 0}, {10, 10});
    EXPECT_EQ(names(), "nestedBox belowBox second inner first late ");
    // nestedBox goes too, being a descendant of first.
    world.DestroyImmediate(first);
    EXPECT_EQ(names(), "belowBox second inner late ");
}

TEST_F(EventSystemTest, ClickNeedsDownAndUpOnTheSameInteractableButtonAndIsHeard) {
    // down and up are the press and release points. heard is kept apart from clicks because a
    // button with clickSound off still clicks, only silently.
    struct Case {
        const char* name;
        bool interactable;
        bool clickSound;
        Vec2 down, up;
        int clicks;
        int heard;
    };
    // The button covers x 590..690, y 330..390 (screen px); the other one is at x 890.
    const std::vector<Case> cases = {
        {"tap on it", true, true, {640, 360}, {640, 360}, 1, 1},
        {"finger slides within it", true, true, {600, 340}, {680, 380}, 1, 1},
        {"released outside", true, true, {640, 360}, {640, 600}, 0, 0},
        {"released on another button", true, true, {640, 360}, {940, 360}, 0, 0},
        {"pressed outside, released on it", true, true, {640, 600}, {640, 360}, 0, 0},
        {"not interactable", false, true, {640, 360}, {640, 360}, 0, 0},
        {"a held control that does not click", true, false, {640, 360}, {640, 360}, 1, 0},
    };
    Mixer mixer;
    // The click sound goes to the current mixer, so this local one is installed to count it. It
    // has to be uninstalled at the end, before it goes out of scope.
    Mixer::SetCurrent(&mixer);
    for (const Case& c : cases) {
        int clicks = 0, otherClicks = 0;
        Button& b = MakeButton("Play", {0, 0}, &clicks);
        Button& other = MakeButton("Back", {300, 0}, &otherClicks);
        b.interactable = c.interactable;
        b.clickSound = c.clickSound;
        // The count carries over from case to case, so each one is judged by the difference.
        const int heardBefore = mixer.StartedCount(SoundSynth::kUiClick);
        events.PointerDown(-1, c.down);
        Frame();
        events.PointerUp(-1, c.up);
        Frame();
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // Back spans x 890 to 990. A release there after a press on Play must click neither
        // button.
        EXPECT_EQ(otherClicks, 0) << c.name;
        EXPECT_EQ(mixer.StartedCount(SoundSynth::kUiClick) - heardBefore, c.heard) << c.name;
        // Both go before the next case puts new buttons in the same places.
        world.DestroyImmediate(b.gameObject());
        world.DestroyImmediate(other.gameObject());
    }
    Mixer::SetCurrent(nullptr);
}

TEST_F(EventSystemTest, ClickOnALabelInsideTheButtonBubblesToIt) {
    int clicks = 0;
    Button& b = MakeButton("Play", {0, 0}, &clicks);
    SceneObject& label = world.CreateObject("label", &b.gameObject());
    // The label fills the button and draws over it, so the raycast hits the label and not the
    // button's own image.
    label.AddComponent<RectTransform>().SetFill();
    label.AddComponent<Text>().text = "PLAY";
    auto& log = label.AddComponent<PointerLog>();

    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    // The label, as the object hit, gets the hooks itself, while the click also reaches the button
    // above it in the tree.
    EXPECT_EQ(log.hooks, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(log.last.pressed == Ref<SceneObject>(b.gameObject())) << "the button is the handler";
}

TEST_F(EventSystemTest, NonInteractableGroupDisablesButtonsBelow) {
    int clicks = 0;
    SceneObject& panel = world.CreateObject("panel", canvasObject);
    panel.AddComponent<RectTransform>().SetFill();
    auto& group = panel.AddComponent<CanvasGroup>();
    SceneObject& o = Box("Resume", {0, 0}, {100, 60}, &panel);
    o.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });

    // The flag sits on the parent rather than on the button, and flipping it takes effect at the
    // next tap without rebuilding anything.
    group.interactable = false;
    Tap({640, 360});
    EXPECT_EQ(clicks, 0);
    group.interactable = true;
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, HeldButtonStaysPressedAcrossFramesAndTintsItsGraphic) {
    Button& gas = MakeButton("Gas", {0, 0}, nullptr);
    Image& image = *gas.gameObject().GetComponent<Image>();
    image.color = Color::Red();

    events.PointerDown(0, {640, 360});
    // No pointer events arrive during these frames; the press has to hold by itself.
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_TRUE(gas.isPressed()) << "frame " << i;
    }
    EXPECT_EQ(image.tint, gas.colors.pressed);
    EXPECT_EQ(image.color, Color::Red()) << "the tint never touches the graphic's own colour";

    // A finger sliding off the pedal lets go of it, and holds it again on sliding back.
    events.PointerMove(0, {640, 600});
    // y 600 is well below the button's lower edge at 390, but the finger is still down, so this is
    // a pause in the press and not its end.
    Frame();
    EXPECT_FALSE(gas.isPressed());
    EXPECT_EQ(image.tint, gas.colors.normal);
    events.PointerMove(0, {650, 365});
    Frame();
    EXPECT_TRUE(gas.isPressed());
    events.PointerUp(0, {650, 365});
    Frame();
    EXPECT_FALSE(gas.isPressed());
    EXPECT_EQ(image.tint, gas.colors.normal);
}

TEST_F(EventSystemTest, TwoFingersHoldTwoButtons) {
    Button& gas = MakeButton("Gas", {400, 0}, nullptr);
    Button& brake = MakeButton("Brake", {-400, 0}, nullptr);
    // The centres are 800 px apart, so neither finger can touch the other's button.
    const Vec2 gasAt = At(gas.gameObject()), brakeAt = At(brake.gameObject());

    events.PointerDown(0, gasAt);
    Frame();
    events.PointerDown(1, brakeAt);
    Frame();
    EXPECT_TRUE(gas.isPressed());
    EXPECT_TRUE(brake.isPressed());
    EXPECT_EQ(Input::touchCount(), 2);

    events.PointerUp(0, gasAt);
    Frame();
    EXPECT_FALSE(gas.isPressed());
    EXPECT_TRUE(brake.isPressed()) << "lifting one finger leaves the other pedal held";
    EXPECT_TRUE(events.PressedObject(1) == Ref<SceneObject>(brake.gameObject()));
}

TEST_F(EventSystemTest, AThumbSlidesItsPressFromPedalToPedalButNotOntoOtherButtons) {
    int clicks = 0;
    Button& gas = MakeButton("Gas", {200, 0}, &clicks);
    Button& brake = MakeButton("Brake", {0, 0}, &clicks);
    Button& pause = MakeButton("Pause", {-200, 0}, &clicks);
    // Pause keeps the default and refuses a press that slides in. All three share one click
    // counter, so a click on any of them would show at the end.
    gas.takesSlidingPress = brake.takesSlidingPress = true;
    PointerLog& gasLog = gas.gameObject().AddComponent<PointerLog>();
    PointerLog& brakeLog = brake.gameObject().AddComponent<PointerLog>();

    events.PointerDown(0, At(gas.gameObject()));
    Frame();
    // Sliding onto a button that takes the press ends it on gas and starts a new one on brake. The
    // hook logs show the handover: gas gets an up without a click, brake gets a down.
    events.PointerMove(0, At(brake.gameObject()));
    Frame();
    EXPECT_FALSE(gas.isPressed());
    EXPECT_TRUE(brake.isPressed()) << "the thumb now brakes";
    EXPECT_EQ(gasLog.hooks, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(brakeLog.hooks, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(events.PressedObject(0) == Ref<SceneObject>(brake.gameObject()));

    // Onwards onto a button that does not take slides: the brake keeps the pointer and
    // is let go while the thumb is off it; the pause button is not pressed.
    events.PointerMove(0, At(pause.gameObject()));
    Frame();
    EXPECT_FALSE(brake.isPressed());
    EXPECT_FALSE(pause.isPressed());
    // The thumb never lifted, so brake still owns the pointer and hands it on to gas.
    events.PointerMove(0, At(gas.gameObject()));
    Frame();
    EXPECT_TRUE(gas.isPressed()) << "back on the gas";
    EXPECT_FALSE(brake.isPressed());
    events.PointerUp(0, At(gas.gameObject()));
    Frame();
    EXPECT_FALSE(gas.isPressed());
    EXPECT_EQ(clicks, 0) << "a slide is never a click";
}

TEST_F(EventSystemTest, DeactivatingAHeldButtonReleasesIt) {
    Button& gas = MakeButton("Gas", {0, 0}, nullptr);
    events.PointerDown(0, {640, 360});
    Frame();
    ASSERT_TRUE(gas.isPressed());
    // Switched off and on with no frame between and no PointerUp, so the release has to happen
    // within these two calls.
    gas.gameObject().SetActive(false);
    gas.gameObject().SetActive(true);
    EXPECT_FALSE(gas.isPressed()) << "a hidden pedal must not stay held when it comes back";
}

TEST_F(EventSystemTest, MouseHoverHighlightsAndLeaving) {
    Button& b = MakeButton("Play", {0, 0}, nullptr);
    Image& image = *b.gameObject().GetComponent<Image>();
    // A move without a press is enough to hover.
    events.PointerMove(-1, {640, 360});
    Frame();
    EXPECT_TRUE(b.isHovered());
    EXPECT_EQ(image.tint, b.colors.highlighted);
    events.PointerMove(-1, {100, 100});
    Frame();
    EXPECT_FALSE(b.isHovered());
    EXPECT_EQ(image.tint, b.colors.normal);

    // The pointer is away by now, so the disabled tint replaces the normal one, and it does so at
    // the next frame.
    b.interactable = false;
    Frame();
    EXPECT_EQ(image.tint, b.colors.disabled);
}

TEST_F(EventSystemTest, DragGoesToThePressedObjectWithDeltas) {
    SceneObject& pad = Box("touchPad", {0, 0}, {400, 400});
    auto& log = pad.AddComponent<PointerLog>();
    events.PointerDown(0, {640, 360});
    events.PointerMove(0, {650, 360});
    // A second move in the same frame is delivered as its own drag, not merged with the first.
    events.PointerMove(0, {670, 355});
    Frame();
    // The finger leaves the pad; the drag still belongs to it.
    events.PointerMove(0, {1000, 355});
    events.PointerUp(0, {1000, 355});
    Frame();
    // The pad reaches only to x 840, yet the last drag and the up at x 1000 still go to it; no
    // click follows a release out there.
    EXPECT_EQ(log.hooks, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
    // The deltas are (10, 0), (20, -5) and (330, 0), which sum to (360, -5).
    EXPECT_EQ(log.dragSum, Vec2(360, -5));
    EXPECT_EQ(log.last.pressPosition, Vec2(640, 360));
    EXPECT_EQ(log.last.pointerId, 0);
}

TEST_F(EventSystemTest, ScreenPointOfFollowsLayoutAndSkipsInactive) {
    // 1.5 times a 1280 by 720 layout, so an offset of 100 becomes 150 pixels.
    Screen::SetSize(1920, 1080);
    SceneObject& o = Box("Respawn", {100, -100}, {80, 80});
    std::optional<Vec2> p = EventSystem::ScreenPointOf(o);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 960 + 150, 1e-3f);
    // -100 lies below the centre on the canvas and screen y grows downwards, so the 150 is added.
    EXPECT_NEAR(p->y, 540 + 150, 1e-3f);
    o.SetActive(false);
    EXPECT_FALSE(EventSystem::ScreenPointOf(o));
}

}  // namespace

// A hook may drop every pointer (a screen that resets its input when it closes) while
// the event system is still delivering that pointer's release.
TEST_F(EventSystemTest, AHookThatResetsThePointersDuringARelease) {
    class ResetOnUp : public Component {
    public:
        // Set right after AddComponent and before the first tap, since OnPointerUp dereferences
        // it.
        EventSystem* events = nullptr;
        void OnPointerUp(PointerEvent&) override { events->Reset(); }
    };
    int clicks = 0;
    Button& b = MakeButton("Play", {0, 0}, &clicks);
    b.gameObject().AddComponent<ResetOnUp>().events = &events;
    // The finger goes first and the mouse second, so the second pass also shows that pointers
    // still work after a Reset.
    for (const int pointer : {0, -1}) {
        Tap({640, 360}, pointer);
        // Reset ran inside the release, which must still finish and leave neither the pointer down
        // nor the button pressed.
        EXPECT_FALSE(events.IsPointerDown(pointer)) << "pointer " << pointer;
        EXPECT_FALSE(b.isPressed()) << "pointer " << pointer;
    }
    EXPECT_EQ(clicks, 2) << "the release that reset still clicks, and the system works after it";
}
