#include "scenes/BootScene.h"

#include <string>

#include "frontend/BootSplash.h"
#include "frontend/loadingscreen1.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuKit.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

void PrepareBootScene() { MenuArt::Splash(); }

void BuildBootScene(World& world) {
    SceneObject& canvas = ui::Canvas(world, "Canvas");
    SceneObject& splash = ui::Fill(canvas, "UserSplash");
    ui::Panel(splash, ui::palette::Night);
    // The picture covers the screen; on a screen wider than 16:9 the navy shows at the sides.
    SceneObject& picture = ui::Fill(splash, "SplashPicture");
    MenuKit::Picture(picture, MenuArt::Splash()).raycastTarget = false;
    MenuKit::Logo(splash, {0.5f, 1}, {0, -150}, 1.0f);

    Text& loading = MenuKit::LoadingWord(splash, 56, 26);
    loading.outline = true;
    loading.outlineColor = Color{0.05f, 0.08f, 0.18f, 0.8f};

    // The main loading bar under the word: it fills for the first four seconds and then
    // holds, shown, until the menu replaces the splash.
    SceneObject& bar = ui::Node(splash, std::string(loadingscreen1::kStayingOverlayName), {0.5f, 0}, {0, 30},
                                {360, 10});
    ui::Panel(bar, Color{0.05f, 0.08f, 0.18f, 0.6f}, 5).raycastTarget = false;
    Image& fill = ui::Panel(ui::Fill(bar, "loadingBar"), ui::palette::Accent, 5);
    fill.raycastTarget = false;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.SetFillAmount(0);
    bar.AddComponent<loadingscreen1>().loadingBar = &fill;
    splash.SetActive(false);  // the splash component shows it on its first frame

    SceneObject& director = world.CreateObject("BootSplash");
    director.AddComponent<BootSplash>().UserSplash = &splash;
}

}  // namespace brevlo
