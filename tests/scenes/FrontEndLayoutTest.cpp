// The main menu, the garage and the level selection as laid out on the screens players have: nothing
// the player presses covers anything else, all of it stays on screen, and a choice
// panel sent away by a tab leaves the screen whole.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutScreens.h"
#include "garage/CarModels.h"
#include "garage/TovoVehicleSelection.h"
#include "platform/render/Font.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/VehicleSelectionScene.h"

namespace {

using namespace platform;

using layout_screens::kScreens;
using layout_screens::Overlap;
using layout_screens::ScreenSize;

// Runs every test once for each screen size in kScreens, with a fresh store and world each time. A
// test opens one scene and then compares rectangles in canvas units.
class FrontEndLayout : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        // Set before a scene is built, so that building and the first frame both see the size
        // under test.
        Screen::SetSize(GetParam().width, GetParam().height);
        Log::SetQuiet(true);
        Prefs::Install(&store);
        world.MakeCurrent();
    }
    void TearDown() override {
        // Screen size, prefs and log quietness are global, so they are put back for whatever test
        // runs next.
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        Prefs::Install(nullptr);
        Log::SetQuiet(false);
    }
    void Open(void (*build)(World&)) {
        {
            // The inner block closes the build scope before the frame runs, so the scene is
            // complete when it is first ticked. The rectangles are read after that frame.
            World::BuildScope scope(world);
            build(world);
        }
        world.RunFrame(1.0f / 60);
    }
    Rect RectOf(const std::string& name) {
        SceneObject* o = world.FindAny(name);
        // A missing object is reported here and gives an empty rectangle, so callers need no null
        // check. The fatal ASSERT form is not possible in a function that returns a value.
        EXPECT_NE(o, nullptr) << name;
        const RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        return rt ? rt->CanvasRect() : Rect{};
    }
    std::string At() const { return " at " + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }
    void ExpectApartAndOnScreen(const std::vector<std::string>& names) {
        const Vec2 canvas = Canvas::Size();
        for (size_t i = 0; i < names.size(); ++i) {
            const Rect r = RectOf(names[i]);
            // Touching the canvas edge is allowed; only going past it fails.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= canvas.x && r.y + r.height <= canvas.y)
                << names[i] << " leaves the screen" << At();
            // Starting after i compares each pair once, so nine names make 36 checks.
            for (size_t j = i + 1; j < names.size(); ++j)
                EXPECT_FALSE(Overlap(r, RectOf(names[j]))) << names[i] << " covers " << names[j] << At();
        }
    }

    MemoryStore store;
    World world;
};

// Puts the three choice panels in place one after another, and for each checks the panel against
// the fixed buttons and the other two against the top edge.
TEST_P(FrontEndLayout, GarageControlsKeepApartAndOnScreen) {
    Open(brevlo::BuildVehicleSelectionScene);
    const std::vector<std::string> common = {"GotoMenu", "Header", "LeftButton", "RightButton", "SelectButton",
                                             "PaintButton", "TyresButton", "StickersButton"};
    for (const char* panel : {"paintData", "tyresData", "stickersData"}) {
        // Each panel as its tab shows it; the others sent away clear the top edge.
        for (const char* other : {"paintData", "tyresData", "stickersData"}) {
            SceneObject* o = world.FindAny(other);
            ASSERT_NE(o, nullptr);
            const bool shown = std::string(other) == panel;
            // Paint has a resting height of its own, while tyres and stickers share one.
            const float y = !shown ? brevlo::TovoVehicleSelection::kPanelAwayY
                            : std::string(other) == "paintData" ? brevlo::TovoVehicleSelection::kPaintPanelY
                                                                 : brevlo::TovoVehicleSelection::kTyresPanelY;
            // The panel is placed directly, without pressing its tab, so this covers the resting
            // positions and not the movement between them.
            o->GetComponent<RectTransform>()->SetLocalPosition({0, y});
        }
        std::vector<std::string> names = common;
        names.emplace_back(panel);
        ExpectApartAndOnScreen(names);
        for (const char* other : {"paintData", "tyresData", "stickersData"}) {
            if (std::string(other) != panel) {
                // Canvas y grows upwards, so a panel is out of sight once its lower edge is at or
                // above the canvas height.
                EXPECT_GE(RectOf(other).y, Canvas::Size().y) << other << " sent away still shows" << At();
            }
        }
    }
}

// Measures each title in the bold font at the label's own size against the width of the label's
// box.
TEST_P(FrontEndLayout, EveryCarsNameFitsTheHeader) {
    Open(brevlo::BuildVehicleSelectionScene);
    const auto bold = Font::Get(true);
    ASSERT_TRUE(bold);
    SceneObject* name = world.FindAny("carName");
    ASSERT_NE(name, nullptr);
    const Text& label = *name->GetComponent<Text>();
    // Cars are numbered from 1, and the title is put together here, for example "CAR 3", two
    // spaces and the kind's name. If the garage words its titles differently, this line has to
    // follow.
    for (int car = 1; car <= 5; ++car) {
        const std::string title = "CAR " + std::to_string(car) + "  " + std::string(brevlo::CarModels::KindName(car));
        EXPECT_LE(bold->MeasureWidth(title, label.fontSize), name->GetComponent<RectTransform>()->Size().x) << title;
    }
}

TEST_P(FrontEndLayout, TheLockedCarsBannerFitsBesideTheDock) {
    Open(brevlo::BuildVehicleSelectionScene);
    const Rect banner = RectOf("Ind");
    const Vec2 canvas = Canvas::Size();
    // Clear of the screen's edges by a margin, and of the choice panels on its right.
    constexpr float kMargin = 12;
    EXPECT_GE(banner.x, kMargin) << "the banner runs off the left edge" << At();
    EXPECT_GE(banner.y, kMargin) << At();
    EXPECT_LE(banner.y + banner.height, canvas.y - kMargin) << At();
    // The panel's left edge is the limit, with no margin asked for on this side.
    EXPECT_LE(banner.x + banner.width, RectOf("paintData").x) << "the banner covers the choice panel" << At();
    // Both messages on one line inside the pill.
    const auto bold = Font::Get(true);
    ASSERT_TRUE(bold);
    SceneObject* text = world.FindAny("indText");
    ASSERT_NE(text, nullptr);
    const Text& label = *text->GetComponent<Text>();
    // The text's height is judged by its font size, which must not exceed the pill's height.
    EXPECT_LE(label.fontSize, banner.height) << At();
    // Each message is measured as a single line, so one that would need to wrap fails here.
    for (const std::string& message : {brevlo::TovoVehicleSelection::WaitingText(0),
                                       std::string(brevlo::TovoVehicleSelection::kWaitForPrevious)})
        EXPECT_LE(bold->MeasureWidth(message, label.fontSize), banner.width) << "\"" << message << "\"" << At();
}

TEST_P(FrontEndLayout, MainMenuAndItsPanelsKeepApartAndOnScreen) {
    Open(brevlo::BuildMainMenuScene);
    // The logo's box is wider than its letters, so it is held on screen but not apart.
    ExpectApartAndOnScreen({"Logo"});
    // Six controls are compared pair by pair. The logo was passed in a list of its own, which
    // leaves no pair to compare and only the screen check.
    ExpectApartAndOnScreen({"Play", "Exit", "TovoMainMenuScript.RateUs", "TovoMainMenuScript.MoreApps",
                            "shareImage", "EnableMenu"});
    // Each panel's card, one at a time over the menu.
    for (const char* panel : {"exitPanel", "RateUsPanel", "MoreAppsPanel", "settingsPanel"}) {
        SceneObject* o = world.FindAny(panel);
        ASSERT_NE(o, nullptr) << panel;
        // Only the card inside the panel is measured, not the panel that holds it. The child must
        // be called "Card", since the result of the look-up is used without a check.
        const Rect card = o->transform().Find("Card")->gameObject().GetComponent<RectTransform>()->CanvasRect();
        const Vec2 canvas = Canvas::Size();
        EXPECT_TRUE(card.x >= 0 && card.y >= 0 && card.x + card.width <= canvas.x && card.y + card.height <= canvas.y)
            << panel << " runs off the screen" << At();
    }
}

TEST_P(FrontEndLayout, LevelCardsKeepClearOfThePageArrows) {
    Open(brevlo::BuildLevelSelectionScene);
    // The four cards are compared with each other as well as with the arrows, the title and the
    // way back to the menu: eight names, 28 pairs.
    ExpectApartAndOnScreen({"GotoMenu", "Title", "PreviousPage", "NextPage", "btnPos0", "btnPos1", "btnPos2", "btnPos3"});
}

// The generator's text becomes part of each test's name, so it must be unique for every screen and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, FrontEndLayout, ::testing::ValuesIn(kScreens), [](const auto& info) {
    return layout_screens::Name(info.param);
});

}  // namespace
