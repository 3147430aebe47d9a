#include "scenes/BootScene.h"

#include "frontend/BootSplash.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

void BuildBootScene(World& world) {
    SceneObject& canvas = ui::Canvas(world, "Canvas");
    SceneObject& splash = ui::Fill(canvas, "UserSplash");
    ui::Panel(splash, ui::palette::Night);
    SceneObject& title = ui::Node(splash, "Title", {0.5f, 0.5f}, {0, 40}, {900, 140});
    ui::Label(title, "BREVLO", 120, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    SceneObject& subtitle = ui::Node(splash, "Subtitle", {0.5f, 0.5f}, {0, -60}, {900, 60});
    ui::Label(subtitle, "Car Transport Truck", 40, TextAnchor::MiddleCenter, ui::palette::Ink);
    splash.SetActive(false);  // the splash component shows it on its first frame

    SceneObject& director = world.CreateObject("BootSplash");
    director.AddComponent<BootSplash>().UserSplash = &splash;
}

}  // namespace brevlo
