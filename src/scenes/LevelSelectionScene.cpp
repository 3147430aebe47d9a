#include "scenes/LevelSelectionScene.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>

#include "frontend/DemoDirector.h"
#include "frontend/MenuNavigator.h"
#include "frontend/TovoLevelController.h"
#include "platform/scene/World.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/ProgressKeys.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuBackdrop.h"
#include "scenes/MenuKit.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {

// Pages sit this far apart along the list, wider than the widest phone screen is at
// 720 units high, so the neighbouring pages are always out of view.
constexpr float kPageWidth = 1700;
constexpr Vec2 kCardSize{228, 300};
constexpr float kCardGap = 262;

// Cards fly in from this far below their place: off the bottom of the screen, however
// tall the window has made the canvas.
float FlyInDrop() { return std::max(760.0f, Canvas::Size().y * 0.5f + kCardSize.y); }

constexpr Color kCard = Color::Hex(0x3a86ff);

// Scales the card row down where the screen is too narrow for four cards between the
// page arrows (16:10 is 1152 canvas units wide), and never up.
class FitBetweenArrows : public Component {
public:
    static constexpr float kRow = 3 * kCardGap + kCardSize.x;
    static constexpr float kArrowRoom = 130;  // each side: an arrow, its margin and a gap
    void Update() override {
        const float s = std::min(1.0f, (Canvas::Size().x - 2 * kArrowRoom) / kRow);
        if (transform().localScale().x != s) transform().SetLocalScale({s, s, 1});
    }
};

// Shows the card's "Cleared" tick once its level has been won, that is once a later
// level has opened.
class LevelCleared : public Component {
public:
    int level = 1;
    void Start() override {
        if (Transform* tick = transform().Find("Cleared"))
            tick->gameObject().SetActive(level < Prefs::GetInt(keys::LevelLock));
    }
};

// A level card: a key-like button with the level's number and mission, and its lock
// overlay (a child, so it flies in with the card).
Button& LevelCard(SceneObject& content, int level, TovoLevelController& controller, Ref<SceneObject>& lock) {
    const int index = level - 1;
    const int page = index / TovoLevelController::kLevelsPerPage;
    const int slot = index % TovoLevelController::kLevelsPerPage;
    const Vec2 rest{page * kPageWidth + (slot - 1.5f) * kCardGap, 0};
    SceneObject& place = ui::Node(content, "btnPos" + std::to_string(index), {0.5f, 0.5f}, rest, kCardSize);
    controller.btnPos.push_back(place.GetComponent<RectTransform>());

    Button& card = MenuKit::Button(content, "OnClick" + std::to_string(level), "", {0.5f, 0.5f},
                                   rest - Vec2{0, FlyInDrop()}, kCardSize, kCard, [&controller, level] { controller.OnClick(level); });
    SceneObject& face = card.gameObject().transform().Find("Face")->gameObject();
    SceneObject& word = ui::Node(face, "LevelWord", {0.5f, 1}, {0, -40}, {210, 40});
    ui::Label(word, "LEVEL", 30, TextAnchor::MiddleCenter, Color{1, 1, 1, 0.85f}, true);
    SceneObject& number = ui::Node(face, "Number", {0.5f, 0.5f}, {0, 16}, {210, 130});
    Text& digits = ui::Label(number, std::to_string(level), 112, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    digits.outline = true;
    digits.outlineColor = Color::Hex(0x1d3f8a);
    digits.outlineWidth = 4;
    digits.shadowOffset = {0, -6};
    SceneObject& mission = ui::Node(face, "Mission", {0.5f, 0}, {0, 42}, {206, 52});
    ui::Panel(mission, Color{0.05f, 0.1f, 0.3f, 0.35f}, 16).raycastTarget = false;
    SceneObject& missionText = ui::Fill(mission, "Text");
    Text& what = ui::Label(missionText, TovoLevelController::MissionName(level), 21, TextAnchor::MiddleCenter,
                           ui::palette::Ink, true);
    what.wrap = false;

    // A won level wears a tick in its corner.
    SceneObject& cleared = ui::Node(card.gameObject(), "Cleared", {1, 1}, {-28, -28}, {58, 58});
    ui::Panel(cleared, ui::palette::Go, 29).raycastTarget = false;
    SceneObject& tick = ui::Fill(cleared, "Tick");
    ui::Label(tick, "\u2713", 38, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    cleared.SetActive(false);
    card.gameObject().AddComponent<LevelCleared>().level = level;

    // The lock dims the card but leaves its number readable; a padlock sits on it as a
    // badge. Levels past the last that can open say so rather than promise a win.
    SceneObject& locked = ui::Node(card.gameObject(), "locks" + std::to_string(index), {0.5f, 0.5f}, {0, 0}, kCardSize);
    ui::Panel(locked, Color{0.04f, 0.06f, 0.14f, 0.62f}, kCardSize.y * 0.3f).raycastTarget = false;
    SceneObject& padlock = ui::Node(locked, "Padlock", {0.5f, 0.5f}, {66, -30}, {86, 86});
    MenuKit::Picture(padlock, MenuArt::Padlock()).raycastTarget = false;
    if (level > keys::kMaxLevelLock) {
        SceneObject& soon = ui::Node(locked, "ComingSoon", {0.5f, 0}, {0, 50}, {206, 52});
        ui::Panel(soon, Color::Hex(0x0e1424), 16).raycastTarget = false;
        ui::Label(ui::Fill(soon, "Text"), "COMING SOON", 20, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    }
    lock = &locked;
    controller.levelBtns.push_back(&card.gameObject());
    return card;
}

void BuildLoadingPanel(SceneObject& canvas, TovoLevelController& controller) {
    SceneObject& loading = ui::Fill(canvas, "loading");
    Image& picture = MenuKit::Picture(loading, MenuArt::Splash());
    picture.preserveAspect = false;
    SceneObject& shade = ui::Fill(loading, "Shade");
    Image& vignette = MenuKit::Picture(shade, MenuArt::Vignette());
    vignette.preserveAspect = false;
    vignette.raycastTarget = false;

    SceneObject& title = ui::Node(loading, "levelTitle", {0.5f, 1}, {0, -70}, {1100, 70});
    Text& heading = ui::Label(title, "", 50, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    heading.outline = true;
    heading.outlineColor = Color::Hex(0x6b3a00);
    heading.outlineWidth = 3;
    heading.wrap = false;
    controller.levelTitle = &heading;

    SceneObject& track = ui::Node(loading, "Track", {0.5f, 0}, {0, 140}, {760, 44});
    ui::Panel(track, Color{0.02f, 0.04f, 0.1f, 0.8f}, 22);
    SceneObject& bar = ui::Node(track, "inner", {0.5f, 0.5f}, {0, 0}, {748, 32});
    Image& fill = ui::Panel(bar, ui::palette::Accent, 16);
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.SetFillAmount(0);
    controller.inner = &fill;
    SceneObject& percent = ui::Fill(track, "loadText");
    Text& label = ui::Label(percent, "0%", 26, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    label.outline = true;
    label.outlineColor = Color{0, 0, 0, 0.6f};
    controller.loadText = &label;

    MenuKit::LoadingWord(loading, 80, 28);

    SceneObject& tip = ui::Node(loading, "Tip", {0.5f, 0}, {0, 36}, {1100, 36});
    ui::Label(tip, "Tip: keep to your lane and take the ramp slowly - a careless driver ends up in the water.", 22,
              TextAnchor::MiddleCenter, ui::palette::Muted, false);
    loading.SetActive(false);
    controller.loading = &loading;
}

}  // namespace

void BuildLevelSelectionScene(World& world) {
    MenuBackdrop::Build(world);

    SceneObject& director = world.CreateObject("TovoLevelController");
    TovoLevelController& controller = director.AddComponent<TovoLevelController>();

    SceneObject& canvas = ui::Canvas(world, "Canvas");
    SceneObject& shade = ui::Fill(canvas, "Shade");
    ui::Panel(shade, Color{0.03f, 0.06f, 0.15f, 0.45f}).raycastTarget = false;

    SceneObject& list = ui::Fill(canvas, "levelselection");
    SceneObject& heading = ui::Node(list, "Title", {0.5f, 1}, {0, -64}, {540, 80});
    Text& title = ui::Label(heading, "SELECT LEVEL", 58, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    title.outline = true;
    title.outlineColor = Color::Hex(0x6b3a00);
    title.outlineWidth = 3;
    Button& back = MenuKit::Button(list, "GotoMenu", "\u2190 BACK", {0, 1}, {110, -64}, {170, 68},
                                   Color::Hex(0x33456e), [&controller] { controller.GotoMenu(); });

    // The row of cards shrinks on a screen narrower than 16:9 so the page arrows keep
    // clear of it; the pages scale with it, so each still lands in place.
    SceneObject& cards = ui::Node(list, "cards", {0.5f, 0.5f}, {0, -20}, {0, 0});
    cards.AddComponent<FitBetweenArrows>();
    SceneObject& content = ui::Node(cards, "content", {0.5f, 0.5f}, {0, 0}, {1280, kCardSize.y});
    for (int level = 1; level <= keys::kLevelCount; ++level) {
        Ref<SceneObject> lock;
        LevelCard(content, level, controller, lock);
        controller.locks.push_back(lock);
    }
    controller.content = &content;
    for (int page = 0; page < 3; ++page) controller.pos.push_back({-page * kPageWidth, 0});

    for (auto [name, x, glyph] : {std::tuple{"PreviousPage", 70.0f, "\u2190"}, std::tuple{"NextPage", -70.0f, "\u2192"}}) {
        const bool next = std::string_view(name) == "NextPage";
        Button& arrow = MenuKit::Button(list, name, glyph, {next ? 1.0f : 0.0f, 0.5f}, {x, -20}, {80, 104},
                                        Color::Hex(0x33456e), [&controller, next] {
                                            if (next) {
                                                controller.NextPage();
                                            } else {
                                                controller.PreviousPage();
                                            }
                                        });
        arrow.gameObject().transform().Find("Face/Text")->gameObject().GetComponent<Text>()->fontSize = 46;
    }
    for (int page = 0; page < 3; ++page) {
        SceneObject& dot = ui::Node(list, "pageDots" + std::to_string(page), {0.5f, 0}, {(page - 1) * 34.0f, 86}, {18, 18});
        controller.pageDots.push_back(&ui::Panel(dot, Color::White(), 9));
    }
    SceneObject& hint = ui::Node(list, "Hint", {0.5f, 0}, {0, 44}, {900, 34});
    ui::Label(hint, "Win a level to open the next one", 22, TextAnchor::MiddleCenter, ui::palette::Muted, true);
    controller.levelselection = &list;

    BuildLoadingPanel(canvas, controller);

    MenuKit::Music(world);
    MenuNavigator& navigator = MenuKit::Navigator(world);
    navigator.backButton = &back;
    DemoDirector::Ensure(world);
}

}  // namespace brevlo
