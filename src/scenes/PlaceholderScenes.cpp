#include "scenes/PlaceholderScenes.h"

#include <string>

#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {
void TitleScreen(World& world, const std::string& title) {
    SceneObject& canvas = ui::Canvas(world, "Canvas");
    SceneObject& back = ui::Fill(canvas, "Background");
    ui::Panel(back, ui::palette::Night);
    SceneObject& heading = ui::Node(canvas, "Title", {0.5f, 0.5f}, {0, 60}, {1000, 120});
    ui::Label(heading, title, 72, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    ui::Button(canvas, "Back", "MENU", {0.5f, 0.5f}, {0, -80}, {240, 80}, ui::palette::Go,
               [&world] { world.scenes().LoadScene("TovoMainMenu"); });
}
}  // namespace

void BuildLevelSelectionPlaceholder(World& world) { TitleScreen(world, "SELECT LEVEL"); }
void BuildVehicleSelectionPlaceholder(World& world) { TitleScreen(world, "GARAGE"); }

}  // namespace brevlo
