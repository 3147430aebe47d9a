#include "scenes/MainMenuScene.h"

#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

// The menu's title screen; its buttons arrive with the front-end screens.
void BuildMainMenuScene(World& world) {
    SceneObject& canvas = ui::Canvas(world, "Canvas");
    SceneObject& back = ui::Fill(canvas, "Background");
    ui::Panel(back, ui::palette::Night);
    SceneObject& title = ui::Node(canvas, "Title", {0.5f, 1}, {0, -140}, {1000, 120});
    ui::Label(title, "BREVLO", 96, TextAnchor::MiddleCenter, ui::palette::Accent, true);
}

}  // namespace brevlo
