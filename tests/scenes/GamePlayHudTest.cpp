// The driving HUD and its cards as laid out on the screens players have: every caption
// fits inside its button or label on one line, the controls that share the screen
// during play never cover one another, and every card with its buttons is on screen.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutScreens.h"
#include "platform/render/Font.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/GamePlayHud.h"

namespace {

using namespace platform;

using layout_screens::kScreens;
using layout_screens::Overlap;
using layout_screens::ScreenSize;

// The walk starts at the object itself, so a Text on the same object as its Button counts as
// inside.
bool InsideAButton(const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Button>()) return true;
    return false;
}

// Gathers texts parent first. It does not ask whether an object is shown, so captions on hidden
// cards are measured too.
void Collect(Transform& t, std::vector<Text*>& out) {
    if (Text* text = t.gameObject().GetComponent<Text>()) out.push_back(text);
    for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i), out);
}

// Every button under `t`, with its drawn rect.
void CollectButtons(Transform& t, std::vector<Rect>& rects, std::vector<std::string>& names) {
    // The two lists grow together, so the same index gives a button's rect and its name.
    if (t.gameObject().GetComponent<Button>()) {
        rects.push_back(t.gameObject().GetComponent<RectTransform>()->CanvasRect());
        names.push_back(t.gameObject().name());
    }
    for (int i = 0; i < t.childCount(); ++i) CollectButtons(*t.GetChild(i), rects, names);
}

// The first object named `name` under `t`, depth first, shown or not.
SceneObject* Under(Transform& t, const std::string& name) {
    // `t` itself is not tested, and a child's whole subtree is searched before its next sibling.
    // When a name occurs twice, the first in that order wins.
    for (int i = 0; i < t.childCount(); ++i) {
        Transform& child = *t.GetChild(i);
        if (child.gameObject().name() == name) return &child.gameObject();
        if (SceneObject* found = Under(child, name)) return found;
    }
    return nullptr;
}

class GamePlayHudLayout : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        // The size is set before Build, so the HUD is laid out for this case's screen.
        Screen::SetSize(GetParam().width, GetParam().height);
        world.MakeCurrent();
        // Every handler asked for is an empty function, as these tests only measure and press
        // nothing.
        hud = brevlo::GamePlayHud::Build(world, [](const std::string&) { return std::function<void()>{}; });
        // As the director shows them in play.
        hud.controlBt->transform().SetLocalScale({1, 1, 1});
        hud.map->transform().SetLocalScale({1, 1, 1});
    }
    Rect RectOf(const std::string& path) {
        // "a/b/c": c under b under a, each found depth first.
        SceneObject* o = hud.canvas.Get();
        // Takes one path part per turn. For "lifterSlider/UpLabel" the slash is at 12, so the
        // first part is 0 to 12 and `from` becomes 13. No further slash is found, `to` is capped
        // at the length 20, and `from` becomes 21, which ends the loop. A part that is not found
        // ends it early with null.
        for (size_t from = 0; o && from <= path.size();) {
            const size_t to = std::min(path.find('/', from), path.size());
            o = Under(o->transform(), path.substr(from, to - from));
            from = to + 1;
        }
        // Records the failure but carries on, so the caller gets a default Rect instead of a null
        // dereference.
        EXPECT_NE(o, nullptr) << path;
        const RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        return rt ? rt->CanvasRect() : Rect{};
    }
    // Compares each pair once: ten names make 45 checks. Overlap uses strict comparisons, so
    // controls that merely share an edge pass.
    void ExpectApart(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = i + 1; j < names.size(); ++j)
                EXPECT_FALSE(Overlap(RectOf(names[i]), RectOf(names[j])))
                    << names[i] << " covers " << names[j] << " at " << GetParam().width << "x" << GetParam().height;
    }

    // Declared before `hud`, so the world outlives the handles into it.
    World world;
    brevlo::GamePlayHud hud;
};

TEST_P(GamePlayHudLayout, EveryCaptionFitsItsButtonOnOneLine) {
    const auto regular = Font::Get(false), bold = Font::Get(true);
    ASSERT_TRUE(regular && bold);
    std::vector<Text*> texts;
    Collect(hud.canvas->transform(), texts);
    int checked = 0;
    for (const Text* t : texts) {
        // Wrapped text outside a button may take several lines and is skipped. Inside a button
        // even wrapping text is measured as one line, because it has to fit without breaking.
        if (t->text.empty() || (t->wrap && !InsideAButton(t->gameObject()))) continue;
        const Vec2 room = t->gameObject().GetComponent<RectTransform>()->Size();
        // Measured with the face the text is drawn in, since bold and regular widths differ. The
        // font size stands for the line's height in the check below.
        const float width = (t->bold ? bold : regular)->MeasureWidth(t->text, t->fontSize);
        EXPECT_LE(width, room.x) << "\"" << t->text << "\" in " << t->gameObject().name();
        EXPECT_LE(t->fontSize, room.y) << "\"" << t->text << "\"";
        ++checked;
    }
    // Without this, a HUD whose texts were not found would pass with nothing measured.
    EXPECT_GT(checked, 20) << "the pedals, the lever's marks and every card's buttons";
}

TEST_P(GamePlayHudLayout, ControlsInPlayStayClearOfEachOther) {
    // Car mode.
    ExpectApart({"Left", "Right", "Brake", "Gas", "ChangeCameraButton", "Respawn", "map", "Pause", "Timebg",
                 "parkingBar"});
    // Lifter mode: the lever and its marks, under the minimap, beside the hint.
    ExpectApart({"lifterSlider", "lifterSlider/UpLabel", "map", "Caminfo", "Pause", "Timebg"});
    // A list of its own, so the lower label is not held against the slider, Pause or Timebg.
    ExpectApart({"lifterSlider/DownLabel", "map", "Caminfo", "ChangeControllesToCar"});
}

TEST_P(GamePlayHudLayout, TheLeverKnobStaysInItsSlotAtBothEnds) {
    const Rect slot = RectOf("lifterSlider");
    // The knob's rect is read again after each SetValue, because the value is what moves it; the
    // middle is tried as well as the ends.
    for (float value : {0.0f, 0.5f, 1.0f}) {
        hud.slider->SetValue(value);
        const Rect knob = RectOf("lifterSlider/Handle Slide Area/Handle");
        EXPECT_GE(knob.x, slot.x) << value;
        EXPECT_LE(knob.x + knob.width, slot.x + slot.width) << value;
        EXPECT_GE(knob.y, slot.y) << value;
        EXPECT_LE(knob.y + knob.height, slot.y + slot.height) << value;
    }
}

TEST_P(GamePlayHudLayout, EveryCardAndItsButtonsAreOnScreen) {
    // Card and button rects are in canvas units, so the limit is the canvas size, not the screen's
    // pixel size.
    const Vec2 canvas = Canvas::Size();
    auto onScreen = [&](const Rect& r) { return r.x >= 0 && r.y >= 0 && r.x + r.width <= canvas.x && r.y + r.height <= canvas.y; };
    auto inside = [](const Rect& r, const Rect& outer) {
        return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
               r.y + r.height <= outer.y + outer.height;
    };
    for (const char* panel : {"storyPanel", "storyPanel1", "pausePanel", "gameOverPanel", "timeOverPanel",
                              "levelCompletePanel", "gameCompletePanel", "settingsPanel"}) {
        const Rect card = RectOf(std::string(panel) + "/Card");
        EXPECT_TRUE(onScreen(card)) << panel << " runs off the screen at " << GetParam().width << "x" << GetParam().height;
        // This is the whole panel, not its Card, so a button placed beside the card is collected
        // too and fails the check below. A missing panel stops the test for this screen.
        SceneObject* cardObject = Under(hud.canvas->transform(), panel);
        ASSERT_NE(cardObject, nullptr) << panel;
        std::vector<Rect> buttons;
        std::vector<std::string> names;
        CollectButtons(cardObject->transform(), buttons, names);
        // An empty list would let the loop below pass without checking anything.
        EXPECT_FALSE(buttons.empty()) << panel;
        for (size_t i = 0; i < buttons.size(); ++i) {
            // A close button may sit astride the card's corner, but on screen.
            EXPECT_TRUE(inside(buttons[i], card) || (names[i].starts_with("Close") && onScreen(buttons[i])))
                << names[i] << " sticks out of " << panel;
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(buttons[i], buttons[j])) << names[i] << " covers " << names[j] << " on " << panel;
        }
    }
}

// Runs each of the four tests on all seven screens, 28 cases. The suffix, such as 1280x720, must
// be unique and made of letters and digits for gtest to accept it.
INSTANTIATE_TEST_SUITE_P(Screens, GamePlayHudLayout, ::testing::ValuesIn(kScreens), [](const auto& info) {
    return layout_screens::Name(info.param);
});

}  // namespace
