/*
 * Builds a viewable scene around the finished map: the map first, then a sun, a sky, fog and
 * ambient light, and a tagged main camera. The light and camera are objects in the given world,
 * while sky, fog and shadow range go into the static RenderSettings and so outlast this call.
 */
#include "scenes/world/WorldPreviewScene.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/World.h"
#include "scenes/world/WorldMap.h"

namespace brevlo::world {

using namespace platform;

void BuildWorldPreviewScene(World& world) {
    WorldMap map;
    // The build leaves all ten obstacle sets active and nothing here hides any, so the preview
    // shows every level's obstacles together.
    BuildWorldMap(world, map);

    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetLocalRotation(EulerDegrees(50.0f, -35.0f, 0.0f));
    Light& light = sun.AddComponent<Light>();
    light.intensity = 1.1f;

    auto sky = Material::Create(ShaderKind::Sky, Color::White(), "Sky");
    sky->SetColor("_SkyTint", Color::Hex(0x4F8FD6));
    sky->SetColor("_HorizonColor", Color::Hex(0xCFE3F0));
    sky->SetColor("_GroundColor", Color::Hex(0xB9CCD6));
    sky->SetFloat("_Exposure", 1.0f);
    RenderSettings::skybox = sky;
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Hex(0xC8DCE8);
    RenderSettings::fogStartDistance = 250.0f;
    RenderSettings::fogEndDistance = 1400.0f;
    RenderSettings::ambientLight = Color::Hex(0x9DB0C8);
    RenderSettings::shadowDistance = 120.0f;

    SceneObject& cam = world.CreateObject("PreviewCamera");
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({-120.0f, 230.0f, -330.0f});
    cam.transform().LookAt({-200.0f, 0.0f, 40.0f});
    Camera& camera = cam.AddComponent<Camera>();
    // Lies beyond the fog end of 1400, so distant land has faded into the fog colour before it is
    // clipped.
    camera.farClipPlane = 2500.0f;
    camera.fieldOfView = 55.0f;
}

}  // namespace brevlo::world
