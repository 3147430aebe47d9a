#include "scenes/VehicleSelectionScene.h"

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

// In --demo nobody is at the controls: take the first car after a moment.
class GarageDemoPress : public Component {
public:
    Ref<Button> button;
    void Start() override {
        if (Application::demoMode()) Invoke(&GarageDemoPress::Press, 2.0f);
    }
    void Press() {
        if (Button* b = button.Get()) b->onClick.Invoke();
    }
};

}  // namespace

void BuildVehicleSelectionScene(World& world) {
    if (Prefs::GetInt(keys::CurrentCar) == 0) Prefs::SetInt(keys::CurrentCar, 1);
    SceneObject& canvas = ui::Canvas(world, "Canvas");
    ui::Panel(ui::Fill(canvas, "Background"), ui::palette::Night);
    SceneObject& heading = ui::Node(canvas, "Title", {0.5f, 1}, {0, -110}, {1000, 120});
    ui::Label(heading, "GARAGE", 72, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    Button* first = nullptr;
    for (int car = 1; car <= keys::kCarCount; ++car) {
        const float x = (car - 3) * 200.0f;
        Button& b = ui::Button(canvas, "Car" + std::to_string(car), "CAR " + std::to_string(car), {0.5f, 0.5f},
                               {x, 20}, {170, 110}, ui::palette::Go, [&world, car] {
                                   Prefs::SetInt(keys::CurrentCar, car);
                                   world.scenes().LoadScene("TovoGamePlay");
                               });
        if (car == 1) first = &b;
    }
    ui::Button(canvas, "Back", "BACK", {0.5f, 0}, {0, 90}, {240, 80}, ui::palette::Accent,
               [&world] { world.scenes().LoadScene("TovoLevelSelection"); });
    world.CreateObject("Demo").AddComponent<GarageDemoPress>().button = first;
}

}  // namespace brevlo
