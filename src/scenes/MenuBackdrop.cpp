#include "scenes/MenuBackdrop.h"

#include "frontend/MenuCameraOrbit.h"
#include "garage/CarModels.h"
#include "garage/TovoVehicleData.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/World.h"
#include "progress/ProgressKeys.h"
#include "scenes/vehicles/CarCarrier.h"
#include "scenes/world/WorldLayout.h"
#include "scenes/world/WorldMap.h"

namespace brevlo {

using namespace platform;

namespace {

// The yard where the second level's truck waits: open ground, road on one side, houses
// beyond, so the circling view always has something behind the truck.
constexpr Vec3 kTruckAt{432.41f, 0, -91.03f};
constexpr float kTruckYaw = 180;

}  // namespace

void MenuBackdrop::Build(World& world) {
    auto sky = Material::Create(ShaderKind::Sky, Color::White(), "MenuSky");
    sky->SetColor("_SkyTint", Color::Hex(0x3f7fd0));
    sky->SetColor("_HorizonColor", Color::Hex(0xcfe3f2));
    sky->SetColor("_GroundColor", Color::Hex(0x4a5548));
    sky->SetColor("_CloudColor", Color::Hex(0xffffff));
    sky->SetFloat("_CloudCover", 0.45f);
    sky->SetFloat("_Exposure", 1.0f);
    RenderSettings::skybox = sky;
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Hex(0xc9dbe8);
    RenderSettings::fogStartDistance = 90;
    RenderSettings::fogEndDistance = 520;
    RenderSettings::ambientLight = Color::Hex(0x9fb2cc);
    RenderSettings::shadowDistance = 60;

    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetLocalEulerAngles({42, -55, 0});
    sun.AddComponent<Light>().intensity = 1.15f;

    world::WorldMap map;
    world::BuildWorldMap(world, map);
    // The levels' obstacles, traffic and walkers are the level's business, not the menu's.
    for (const Ref<SceneObject>& hurdles : map.levelHurdles)
        if (SceneObject* h = hurdles.Get()) h->SetActive(false);

    TovoVehicleData& looks = TovoVehicleData::FindOrCreate(world);
    CarCarrier truck = CarCarrier::Build(world, "MenuTruck", looks, nullptr, /*drivable=*/false, /*displayCars=*/false);
    const float ground = world::WorldLayout::Get().SurfaceHeight(kTruckAt.x, kTruckAt.z);
    truck.root->transform().SetPosition({kTruckAt.x, ground, kTruckAt.z});
    truck.root->transform().SetRotation(EulerDegrees(0, kTruckYaw, 0));
    // A full load of the player's own garage: every deck slot carries one of the five
    // cars, dressed as the garage left it (read only: the menu writes no key).
    for (size_t slot = 0; slot < truck.deckSlots.size(); ++slot) {
        if (SceneObject* deck = truck.deckSlots[slot].Get())
            CarModels::BuildDressed(world, static_cast<int>(slot) % keys::kCarCount + 1, CarLookRole::Showcase, looks, deck);
    }

    SceneObject& cam = world.CreateObject("MenuCamera");
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.farClipPlane = 700;
    camera.fieldOfView = 50;
    camera.minPixelRadius = 1.0f;
    MenuCameraOrbit& orbit = cam.AddComponent<MenuCameraOrbit>();
    orbit.target = {kTruckAt.x, ground, kTruckAt.z};
}

}  // namespace brevlo
