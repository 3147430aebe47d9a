/*
 * Builds two plain screens from UiKit parts: a title with Play and Exit, and a row of level
 * buttons. Both start from the same canvas, background and heading, and their buttons move on by
 * loading another scene by name. The chosen level and the unlock count pass between screens
 * through Prefs. In demo mode a component presses the main button of each screen, so the flow runs
 * unattended.
 */
#include "scenes/PlaceholderScenes.h"

#include <algorithm>
#include <string>

#include "platform/app/Application.h"
#include "platform/scene/World.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/ProgressKeys.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {

// The returned canvas is the parent for the caller's own controls.
SceneObject& TitleScreen(World& world, const std::string& title) {
    SceneObject& canvas = ui::Canvas(world, "Canvas");
    SceneObject& back = ui::Fill(canvas, "Background");
    ui::Panel(back, ui::palette::Night);
    SceneObject& heading = ui::Node(canvas, "Title", {0.5f, 1}, {0, -110}, {1000, 120});
    ui::Label(heading, title, 72, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    return canvas;
}

// The level the player would go on with: the one chosen last, or the first.
int LevelToPlay() {
    // A stored 0, or a number past kLevelCount, falls back to level 1.
    const int level = Prefs::GetInt(keys::CurrentLevel);
    return level >= 1 && level <= keys::kLevelCount ? level : 1;
}

// In --demo nobody is at the controls: press the screen's main button after a moment.
class DemoPress : public Component {
public:
    Ref<Button> button;
    float delaySeconds = 2.0f;
    void Update() override {
        if (!Application::demoMode() || pressed_) return;
        // Frame times add up until the delay is reached: with 0.5 s frames and the default 2 s,
        // the fourth Update presses.
        if ((waited_ += Time::deltaTime()) < delaySeconds) return;
        pressed_ = true;
        if (Button* b = button.Get()) b->Press();
    }

private:
    float waited_ = 0;
    bool pressed_ = false;
};

}  // namespace

void BuildMainMenuPlaceholder(World& world) {
    SceneObject& canvas = TitleScreen(world, "BREVLO");
    SceneObject& subtitle = ui::Node(canvas, "Subtitle", {0.5f, 1}, {0, -200}, {1000, 60});
    ui::Label(subtitle, "Car Transport Truck", 36);
    // The callback holds the world by reference, so the world must outlive the button.
    Button& play = ui::Button(canvas, "Play", "PLAY", {0.5f, 0.5f}, {0, -20}, {300, 100}, ui::palette::Go,
                              [&world] { world.scenes().LoadScene("TovoLevelSelection"); });
    ui::Button(canvas, "Exit", "EXIT", {0.5f, 0.5f}, {0, -150}, {300, 90}, ui::palette::Stop, [] { Application::Quit(); });
    world.CreateObject("Demo").AddComponent<DemoPress>().button = &play;
}

void BuildLevelSelectionPlaceholder(World& world) {
    // Zero counts as not yet set, so both keys are seeded before they are read below.
    if (Prefs::GetInt(keys::LevelLock) == 0) Prefs::SetInt(keys::LevelLock, 1);
    if (Prefs::GetInt(keys::CurrentLevel) == 0) Prefs::SetInt(keys::CurrentLevel, 1);
    SceneObject& canvas = TitleScreen(world, "SELECT LEVEL");
    const int unlocked = std::clamp(Prefs::GetInt(keys::LevelLock), 1, keys::kMaxLevelLock);
    Button* chosen = nullptr;
    for (int level = 1; level <= keys::kMaxLevelLock; ++level) {
        // Level 4 sits at the centre and level 1 at x = -450.
        const float x = (level - 4) * 150.0f;
        Button& b = ui::Button(canvas, "Level" + std::to_string(level), std::to_string(level), {0.5f, 0.5f}, {x, 20},
                               {120, 120}, level <= unlocked ? ui::palette::Go : ui::palette::Muted, [&world, level] {
                                   // The choice is stored before the load, so the next scene can
                                   // read it. The level is captured by value because the loop
                                   // variable moves on.
                                   Prefs::SetInt(keys::CurrentLevel, level);
                                   world.scenes().LoadScene(level == 1 || level == 3 ? "TovoVehicleSelection"
                                                                                    : "TovoGamePlay");
                               });
        b.interactable = level <= unlocked;
        // Capped to an unlocked level, so the demo never presses a disabled button: with level 5
        // chosen and 3 unlocked, button 3 is taken.
        if (level == std::min(LevelToPlay(), unlocked)) chosen = &b;
    }
    ui::Button(canvas, "Back", "BACK", {0.5f, 0}, {0, 90}, {240, 80}, ui::palette::Accent,
               [&world] { world.scenes().LoadScene("TovoMainMenu"); });
    world.CreateObject("Demo").AddComponent<DemoPress>().button = chosen;
}

}  // namespace brevlo
