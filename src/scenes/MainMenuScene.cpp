/*
 * Assembles the main menu: a backdrop, a group of buttons, and four modal panels for quitting,
 * rating, more games and settings. Two components on one director object, TovoMainMenu and
 * TovoMainMenuScript, receive the clicks, and the builders hand them references to the objects
 * they show and hide. The empty modals are created first, the buttons that open them next, and the
 * contents of three of them after that. The navigator comes near the end because it looks up each
 * panel's closing button by name, which needs the finished cards.
 */
#include "scenes/MainMenuScene.h"

#include <string>
#include <vector>

#include "frontend/DemoDirector.h"
#include "frontend/MenuNavigator.h"
#include "frontend/MoreGames.h"
#include "frontend/NativeShareScrript.h"
#include "frontend/RateUS.h"
#include "frontend/TovoMainMenu.h"
#include "frontend/TovoMainMenuScript.h"
#include "frontend/TovoPlexoAds.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuBackdrop.h"
#include "scenes/MenuKit.h"
#include "scenes/SettingsPanelBuilder.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {

constexpr Color kBlue = Color::Hex(0x3a86ff);
constexpr Color kTile = Color::Hex(0x33456e);

// Places a one-off label relative to the centre of its parent, so a positive y in the position
// moves it up the card.
Text& Line(SceneObject& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
           float fontSize, Color color = ui::palette::Ink) {
    SceneObject& o = ui::Node(parent, name, {0.5f, 0.5f}, position, size);
    Text& label = ui::Label(o, text, fontSize, TextAnchor::MiddleCenter, color, true);
    return label;
}

// Expects a panel made by MenuKit::Modal with its "Card" child in place; the lookup is not checked
// for null.
SceneObject& Card(SceneObject& panel) { return panel.transform().Find("Card")->gameObject(); }

// The rate-us card: five stars to light, the thanks, the store button for a good rating.
void BuildRatePanel(SceneObject& rate, TovoMainMenu& menu, TovoMainMenuScript& script) {
    SceneObject& card = Card(rate);
    MenuKit::CloseButton(card, "crossRateuspanel", [&menu] { menu.crossRateuspanel(); });
    Line(card, "Question", "How much do you enjoy Brevlo?", {0, 95}, {640, 50}, 30);
    // The stars are centred on the card: (i - 2) * 112 puts them at x -224, -112, 0, 112 and 224.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        SceneObject& star = ui::Node(card, "ActivateStars" + n, {0.5f, 0.5f}, {(i - 2) * 112.0f, 5}, {100, 100});
        // Fully transparent, yet it is what catches the click, since both star pictures below have
        // raycastTarget switched off.
        ui::Panel(star, Color{0, 0, 0, 0});  // hit area
        // The index is captured by value because the loop variable is gone by the time a star is
        // clicked.
        star.AddComponent<Button>().onClick.AddListener([&script, i] { script.ActivateStars(i); });
        SceneObject& empty = ui::Fill(star, "EmptyStars" + n);
        MenuKit::Picture(empty, MenuArt::StarEmpty()).raycastTarget = false;
        SceneObject& filled = ui::Fill(star, "FilledStars" + n);
        MenuKit::Picture(filled, MenuArt::StarFilled()).raycastTarget = false;
        filled.SetActive(false);
        // Both lists grow once per star in index order, so entry i belongs to the button that
        // calls ActivateStars(i). Adding or reordering stars must keep the three in step.
        script.EmptyStars.push_back(&empty);
        script.FilledStars.push_back(&filled);
    }
    // The thanks text and the store button occupy the same spot at y -92 and both start hidden;
    // showing them together would overlap them.
    Text& thanks = Line(card, "ThanksText", "Thank you! We read every rating.", {0, -92}, {640, 50}, 28, ui::palette::Accent);
    thanks.gameObject().SetActive(false);
    script.ThanksText = &thanks.gameObject();
    Button& submit = MenuKit::Button(card, "RateUs", "RATE ON THE STORE", {0.5f, 0.5f}, {0, -92}, {400, 80},
                                     ui::palette::Go, [&menu] { menu.RateUs(); });
    submit.gameObject().SetActive(false);
    script.submitButton = &submit.gameObject();
    MenuKit::Button(card, "OnReset", "CLEAR", {0.5f, 0}, {0, 50}, {170, 58}, kTile, [&script] { script.OnReset(); });
}

// The more-apps card: tiles of the developer's games and a link to all of them.
Button& BuildMorePanel(SceneObject& more, TovoMainMenu& menu, TovoMainMenuScript& script) {
    SceneObject& card = Card(more);
    MenuKit::CloseButton(card, "crossMoreapppanel", [&menu] { menu.crossMoreapppanel(); });
    struct Tile {
        const char* name;
        const char* caption;
        bool rate;
    };
    // The rate flag picks the component the tile gets below: RateUS when true, MoreGames
    // otherwise.
    const Tile tiles[] = {{"MoreGames0", "BREVLO", false}, {"RateUS0", "RATE BREVLO", true}};
    for (int i = 0; i < 2; ++i) {
        // Two tiles land at x -150 and 150; at 270 wide they leave a gap of 30 between them.
        const float x = (i - 0.5f) * 300.0f;
        SceneObject& tile = ui::Node(card, tiles[i].name, {0.5f, 0.5f}, {x, 30}, {270, 200});
        ui::Panel(tile, Color::Hex(0x3a4f82), 22);
        tile.AddComponent<Button>();
        SceneObject& picture = ui::Node(tile, "Picture", {0.5f, 1}, {0, -68}, {250, 124});
        MenuKit::Picture(picture, MenuArt::Splash()).raycastTarget = false;
        SceneObject& label = ui::Node(tile, "Caption", {0.5f, 0}, {0, 34}, {250, 44});
        ui::Label(label, tiles[i].caption, 26, TextAnchor::MiddleCenter, ui::palette::Ink, true);
        // The store-link components bind the tile's clicks on their first frame.
        if (tiles[i].rate) {
            tile.AddComponent<RateUS>();
        } else {
            tile.AddComponent<MoreGames>();
        }
    }
    MenuKit::Button(card, "MoreApps", "SEE ALL OUR GAMES", {0.5f, 0}, {110, 62}, {360, 76}, ui::palette::Go,
                    [&menu] { menu.MoreApps(); });
    // Cancel closes the panel and brings the menu's buttons back, as its close button does:
    // the panel's opener hid them, and the menu must never be left without them.
    return MenuKit::Button(card, "OnCancel", "BACK", {0.5f, 0}, {-210, 62}, {180, 76}, kTile, [&menu, &script] {
        script.OnCancel();
        menu.crossMoreapppanel();
    });
}

void BuildExitPanel(SceneObject& exit, TovoMainMenu& menu) {
    SceneObject& card = Card(exit);
    // The close button puts the menu back as well: closing the panel alone would leave the
    // player on a screen without a single button.
    MenuKit::CloseButton(card, "FalseExitPanel", [&menu] {
        menu.FalseExitPanel();
        // Read at click time, since the menu's reference to its button group is only set after
        // this panel has been built. Nothing happens here if that object no longer exists.
        if (SceneObject* main = menu.MAINMNNU.Get()) main->SetActive(true);
    });
    Line(card, "Question", "Leaving already? Your progress is saved.", {0, 30}, {580, 60}, 28);
    MenuKit::Button(card, "Yes", "YES", {0.5f, 0}, {-130, 70}, {220, 84}, ui::palette::Stop, [&menu] { menu.Yes(); });
    MenuKit::Button(card, "No", "NO", {0.5f, 0}, {130, 70}, {220, 84}, ui::palette::Go, [&menu] { menu.No(); });
}

}  // namespace

void BuildMainMenuScene(World& world) {
    MenuBackdrop::Build(world);

    SceneObject& director = world.CreateObject("TovoMainMenu");
    TovoMainMenu& menu = director.AddComponent<TovoMainMenu>();
    TovoMainMenuScript& script = director.AddComponent<TovoMainMenuScript>();
    NativeShareScrript& share = director.AddComponent<NativeShareScrript>();
    world.CreateObject("TovoPlexoAds").AddComponent<TovoPlexoAds>();

    SceneObject& canvas = ui::Canvas(world, "Canvas");
    SceneObject& shade = ui::Fill(canvas, "Shade");
    // The vignette is stretched over the whole canvas whatever its shape, and lets clicks through
    // to what lies behind it.
    Image& vignette = MenuKit::Picture(shade, MenuArt::Vignette());
    vignette.preserveAspect = false;
    vignette.raycastTarget = false;

    SceneObject& main = ui::Fill(canvas, "MAINMNNU");
    MenuKit::Logo(main, {0.5f, 1}, {0, -150}, 1.0f);
    // Collects the play button, the four icons and the exit button, so that the menu component can
    // handle them as one set.
    std::vector<Ref<SceneObject>> buttons;
    Button& play = MenuKit::Button(main, "Play", "PLAY", {0.5f, 0}, {0, 120}, {380, 120}, ui::palette::Go,
                                   [&menu] { menu.Play(); });
    buttons.push_back(&play.gameObject());

    // The panels hang from the canvas and not from the button group, so hiding that group does not
    // hide an open panel with it. They exist before the icons because the settings icon's handler
    // refers to its panel directly.
    SceneObject& exit = MenuKit::Modal(canvas, "exitPanel", "QUIT BREVLO?", {680, 380});
    SceneObject& rate = MenuKit::Modal(canvas, "RateUsPanel", "RATE US", {720, 470});
    SceneObject& more = MenuKit::Modal(canvas, "MoreAppsPanel", "MORE GAMES", {760, 500});
    // The callback finds the panel by name when it runs, because the settings reference has no
    // value until Build has returned.
    SceneObject& settings = SettingsPanelBuilder::Build(canvas, [&script, &world] {
        if (SceneObject* panel = world.FindAny("settingsPanel")) script.EnableMenu(*panel);
    });

    struct Icon {
        const char* name;
        const char* caption;
        std::shared_ptr<Texture> picture;
        Color color;
        std::function<void()> onClick;
    };
    // These handlers outlive this function. They capture references to components and scene
    // objects that belong to the world, so nothing local to the function, such as the buttons
    // list, may be captured by reference here.
    const Icon icons[] = {
        {"TovoMainMenuScript.RateUs", "RATE US", MenuArt::StarFilled(), kBlue, [&script] { script.RateUs(); }},
        {"TovoMainMenuScript.MoreApps", "MORE GAMES", MenuArt::Tiles(), kBlue,
         [&menu, &script] {
             // Both components are told that the panel opens, just as its BACK button tells both
             // when it closes.
             script.MoreApps();
             menu.Moreapppanel();
         }},
        {"shareImage", "SHARE", MenuArt::Share(), kBlue, [&share] { share.shareImage(); }},
        {"EnableMenu", "SETTINGS", MenuArt::Gear(), kBlue, [&script, &settings] { script.EnableMenu(settings); }},
    };
    // Each icon sits 128 below the one before, at y -140, -268, -396 and -524. The bound must
    // match the number of entries in icons.
    for (int i = 0; i < 4; ++i) {
        const Icon& icon = icons[i];
        // A column down the left edge, clear of the truck the view circles.
        Button& b = MenuKit::IconButton(main, icon.name, icon.caption, icon.picture, {0, 1},
                                        {100, -140 - i * 128.0f}, 84, icon.color, icon.onClick);
        buttons.push_back(&b.gameObject());
    }
    Button& quit = MenuKit::Button(main, "Exit", "EXIT", {1, 1}, {-100, -60}, {150, 68}, ui::palette::Stop,
                                   [&menu] { menu.Exit(); });
    buttons.push_back(&quit.gameObject());

    BuildExitPanel(exit, menu);
    BuildRatePanel(rate, menu, script);
    Button& cancel = BuildMorePanel(more, menu, script);
    MenuKit::Toast(canvas);

    // The handlers built above reach these objects through the menu and script components, so the
    // references have to be in place before the first click, though not before the panels are
    // filled.
    menu.exitPanel = &exit;
    menu.MAINMNNU = &main;
    menu.moreapps = &more;
    menu.RateUSx = &rate;
    // Handed over only now, when all six buttons are in the list.
    menu.btns = buttons;
    script.MoreAppsPanel = &more;
    script.RateUsPanel = &rate;

    MenuNavigator& navigator = MenuKit::Navigator(world);
    // Finds a closing button by its object name under the panel's card. Neither the object nor the
    // path is checked, so renaming a button in its builder means changing the name here too.
    auto closer = [](SceneObject& panel, const char* name) {
        return panel.transform().Find(std::string("Card/") + name)->gameObject().GetComponent<Button>();
    };
    // Each panel is paired with a button whose handler performs the full close, so leaving through
    // the navigator does the same work as a click. The more-games entry uses the button its
    // builder returned and needs no lookup.
    navigator.panels = {{&exit, closer(exit, "No")},
                        {&settings, closer(settings, "CloseSettings")},
                        {&rate, closer(rate, "crossRateuspanel")},
                        {&more, cancel}};
    navigator.backButton = &quit;

    MenuKit::Music(world);
    DemoDirector::Ensure(world);
}

}  // namespace brevlo
