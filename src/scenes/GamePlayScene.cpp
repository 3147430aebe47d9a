#include "scenes/GamePlayScene.h"

#include <memory>
#include <thread>

#include "frontend/FadeInOut.h"
#include "frontend/TextReading.h"
#include "garage/TovoVehicleData.h"
#include "level/CheckCarSwitchBtn.h"
#include "level/CheckLevelComplete.h"
#include "level/Checkpoint.h"
#include "level/Autopilot.h"
#include "level/CheckpointController.h"
#include "level/GoalBeacon.h"
#include "level/GuideArrow.h"
#include "level/LifterSliderControl.h"
#include "level/LookAtTargetController.h"
#include "level/OutcomeBackdrop.h"
#include "level/ParkingBar.h"
#include "level/ParkingPad.h"
#include "level/PointerDownCheck.h"
#include "level/Timer.h"
#include "level/Tovo03GamePlay.h"
#include "level/TruckStand.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRain.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/World.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Minimap.h"
#include "platform/vehicle/OnScreenPedal.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/ProgressKeys.h"
#include "scenes/GamePlayHud.h"
#include "scenes/GamePlayVehicles.h"
#include "scenes/UiKit.h"
#include "scenes/vehicles/CarCarrier.h"
#include "scenes/world/WorldLayout.h"
#include "scenes/world/WorldMap.h"

namespace brevlo {

using namespace platform;

namespace {

// Keeps the chase camera on whatever vehicle the level gave the player.
class FollowMainPlayer : public Component {
public:
    void LateUpdate() override {
        Tovo03GamePlay* director = Tovo03GamePlay::Current();
        VehicleCamera* camera = gameObject().GetComponent<VehicleCamera>();
        if (!director || !camera) return;
        SceneObject* player = director->mainPlayer.Get();
        if (camera->target.Get() != player) {
            camera->target = player;
            const VehicleController* vehicle = player ? player->GetComponent<VehicleController>() : nullptr;
            camera->views = vehicle && vehicle->tuning.longVehicle ? VehicleCamera::LongVehicleViews()
                                                                   : VehicleCamera::DefaultViews();
            camera->Snap();
        }
    }
};

// Keeps a rig at another object's position (the lifter camera at the display truck; the
// director turns it to the truck's heading).
class FollowPosition : public Component {
public:
    Ref<SceneObject> target;
    // Switched on, it is at its target in the same frame, before its first LateUpdate.
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    void Follow() {
        if (SceneObject* t = target.Get()) transform().SetPosition(t->transform().position());
    }
};

std::shared_ptr<Material> Sky(const std::string& name, Color zenith, Color horizon, Color clouds, float cover) {
    auto sky = Material::Create(ShaderKind::Sky, Color::White(), name);
    sky->SetColor("_SkyTint", zenith);
    sky->SetColor("_HorizonColor", horizon);
    sky->SetColor("_GroundColor", Color::Hex(0x4a5548));
    sky->SetColor("_CloudColor", clouds);
    sky->SetFloat("_CloudCover", cover);
    sky->SetFloat("_Exposure", 1.0f);
    sky->SetFloat("_Rotation", 0.0f);
    return sky;
}

SceneObject& Sound(World& world, const std::string& name, ClipPtr clip, bool loop, float volume,
                   bool playOnAwake = false) {
    SceneObject& o = world.CreateObject(name);
    AudioSource& source = o.AddComponent<AudioSource>();
    source.clip = std::move(clip);
    source.loop = loop;
    source.volume = volume;
    source.playOnAwake = playOnAwake;
    return o;
}

SceneObject& Sound(World& world, const std::string& name, std::string_view clip, bool loop, float volume,
                   bool playOnAwake = false) {
    return Sound(world, name, SoundSynth::Get(clip), loop, volume, playOnAwake);
}

// The level's target bay: painted lines, a big P, and the "Finish" volume the parking
// bar fills in.
// Only the minimap's camera draws this layer: the goal's marker seen from above.
constexpr int kMapOnlyLayer = 9;
constexpr uint32_t kWorldCameraMask = ~(1u << kMapOnlyLayer);

// The bay's beacon: a tall column of light that shows the goal from afar, and a wide
// disc high over it for the minimap.
void GoalMarkers(World& world, SceneObject& bay) {
    GoalBeacon& glow = bay.AddComponent<GoalBeacon>();
    SceneObject& beacon = world.CreateObject("Beacon", &bay);
    // Black with the light all in the emission: it glows alike by day and in the storm.
    const float half = glow.heightMetres * 0.5f;
    // A solid core in a softer sheath, and a ring where it meets the ground.
    Mesh column = MeshBuilder::Cylinder(glow.radiusMetres, glow.heightMetres, 16, Color::Hex(0x000000, 0.45f), false);
    MeshBuilder::Append(column, MeshBuilder::Cylinder(glow.radiusMetres * 0.45f, glow.heightMetres, 12, Color::Black(), false),
                        Mat4(1.0f));
    MeshBuilder::Append(column, MeshBuilder::Cylinder(glow.radiusMetres * 1.5f, 0.6f, 16, Color::Black(), false),
                        glm::translate(Mat4(1.0f), Vec3{0, 0.3f - half, 0}));
    beacon.transform().SetLocalPosition({0, half, 0});
    auto light = Material::Create(ShaderKind::Transparent, Color::White(), "Beacon");
    light->EnableKeyword("_EMISSION");
    light->SetColor("_EmissionColor", Color::Hex(0xff9419));
    light->EnableKeyword("_NOFOG");
    beacon.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(column)), std::move(light)).castShadows = false;
    glow.column = &beacon;
    SceneObject& mapMark = world.CreateObject("MapMarker", &bay);
    mapMark.layer = kMapOnlyLayer;
    mapMark.transform().SetLocalPosition({0, 40.0f, 0});
    mapMark.AddComponent<MeshRenderer>(
               std::make_shared<Mesh>(MeshBuilder::Cylinder(7.0f, 0.2f, 20, Color::Hex(0xfca311))),
               Material::Create(ShaderKind::Unlit, Color::White(), "MapMarker"))
        .castShadows = false;
}

// The arrow's outline in the xz plane, tail to tip, turning anticlockwise seen from
// above: a short shaft under a broad head, so that its shape reads at a glance.
constexpr Vec2 kArrowOutline[] = {{-0.28f, -0.9f}, {0.28f, -0.9f}, {0.28f, 0.15f}, {0.75f, 0.15f},
                                  {0.0f, 1.1f},    {-0.75f, 0.15f}, {-0.28f, 0.15f}};

// The arrow over the player's vehicle, pointing along +z: the outline raised into a
// slab. It is unlit, so its faces carry their own shades (a bright top, darker rims,
// the darkest underside): a single colour would read as a flat blot.
Mesh GuideArrowMesh() {
    constexpr float kHalfThick = 0.12f;
    const Color top = Color::Hex(0xffc93c);
    const Color rim = Color::Hex(0xd9801c);
    const Color under = Color::Hex(0x9c5a10);
    const auto at = [](Vec2 p, float y) { return Vec3{p.x, y, p.y}; };
    const Vec2 uv{0, 0};
    Mesh mesh;
    // The outline is not convex: the shaft and the head are filled apart.
    const auto cap = [&](float y, Color color) {
        const Vec3 out{0, y, 0};
        const auto& o = kArrowOutline;
        MeshBuilder::AddTriangle(mesh, at(o[0], y), at(o[1], y), at(o[2], y), uv, uv, uv, color, out);
        MeshBuilder::AddTriangle(mesh, at(o[0], y), at(o[2], y), at(o[6], y), uv, uv, uv, color, out);
        MeshBuilder::AddTriangle(mesh, at(o[3], y), at(o[4], y), at(o[5], y), uv, uv, uv, color, out);
    };
    cap(kHalfThick, top);
    cap(-kHalfThick, under);
    constexpr size_t n = std::size(kArrowOutline);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = kArrowOutline[i];
        const Vec2 b = kArrowOutline[(i + 1) % n];
        const Vec3 out{b.y - a.y, 0, a.x - b.x};  // anticlockwise outline: outward is to the right
        MeshBuilder::AddTriangle(mesh, at(a, -kHalfThick), at(b, -kHalfThick), at(b, kHalfThick), uv, uv, uv, rim, out);
        MeshBuilder::AddTriangle(mesh, at(a, -kHalfThick), at(b, kHalfThick), at(a, kHalfThick), uv, uv, uv, rim, out);
    }
    mesh.MarkModified();
    return mesh;
}

SceneObject& GuideArrowObject(World& world) {
    SceneObject& holder = world.CreateObject("guideArrow");
    SceneObject& model = world.CreateObject("Arrow", &holder);
    Mesh mesh = GuideArrowMesh();
    model.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)),
                                     Material::Create(ShaderKind::Unlit, Color::White(), "GuideArrow"))
        .castShadows = false;
    model.SetActive(false);
    holder.AddComponent<GuideArrow>().arrow = &model;
    return holder;
}

// A painted bay: side and end lines round a translucent green pad, `size` across (x)
// and along (z), open at the rear (-z) where the vehicle drives in.
Mesh BayPaint(Vec2 size) {
    Mesh paint;
    const Color line = Color::Hex(0xfca311);
    constexpr float kLine = 0.15f;
    for (float side : {-1.0f, 1.0f})
        MeshBuilder::Append(paint, MeshBuilder::Box({kLine, 0.03f, size.y}, line),
                            glm::translate(Mat4(1.0f), Vec3{side * (size.x - kLine) / 2, 0.02f, 0}));
    MeshBuilder::Append(paint, MeshBuilder::Box({size.x, 0.03f, kLine}, line),
                        glm::translate(Mat4(1.0f), Vec3{0, 0.02f, (size.y - kLine) / 2}));
    MeshBuilder::Append(paint, MeshBuilder::Box({size.x - 2 * kLine - 0.2f, 0.01f, size.y - kLine - 0.2f},
                                                Color::Hex(0x2a9d8f, 0.5f)),
                        glm::translate(Mat4(1.0f), Vec3{0, 0.01f, 0}));
    return paint;
}

// The level's target bay: painted lines and a pad for a car, a longer bay for the car
// carrier, and the "Finish" volume the parking bar fills in. `lifter` is the display
// truck's lifter platform, which the car-drop levels park on.
SceneObject& ParkingPoint(World& world, SceneObject& lifter) {
    SceneObject& point = world.CreateObject("parkingPoint");
    ParkingPad& pad = point.AddComponent<ParkingPad>();
    for (const auto& [name, size] : {std::pair{"Bay", pad.carBaySize}, std::pair{"TruckBay", Vec2{3.6f, 23.0f}}}) {
        SceneObject& bay = world.CreateObject(name, &point);
        bay.AddComponent<MeshRenderer>(std::make_shared<Mesh>(BayPaint(size)),
                                       Material::Create(ShaderKind::Unlit, Color::White(), name))
            .castShadows = false;
        (std::string_view(name) == "Bay" ? pad.carBay : pad.truckBay) = &bay;
    }
    pad.platform = &lifter;
    SceneObject& finish = world.CreateObject("Finish", &point);
    finish.SetTag("Finish");
    // Tall enough to reach a truck's deck as well as a car's body.
    finish.transform().SetLocalPosition({0, 2.0f, 0});
    finish.AddComponent<BoxCollider>(Vec3{2.6f, 4.0f, 4.4f}).SetTrigger(true);
    return point;
}

// A tall floating arrow over a point of interest (the lifter indications).
SceneObject& Indicator(World& world, const std::string& name, SceneObject* parent, Vec3 at) {
    SceneObject& o = world.CreateObject(name, parent);
    o.transform().SetLocalPosition(at);
    Mesh arrow = MeshBuilder::Cylinder(0.35f, 1.4f, 10, Color::Hex(0x4cc9f0));
    MeshBuilder::Append(arrow, MeshBuilder::Cylinder(0.8f, 0.05f, 3, Color::Hex(0x4cc9f0)),
                        glm::translate(Mat4(1.0f), Vec3{0, -1.0f, 0}));
    o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(arrow)),
                                 Material::Create(ShaderKind::Unlit, Color::White(), "Indicator"))
        .castShadows = false;
    o.SetActive(false);
    return o;
}

}  // namespace

void PrepareGamePlayScene() {
    world::WorldLayout::Get().GroundGrid();
    ProceduralTextures::SkyClouds();
    TovoVehicleData::PrepareTreads();
}

void BuildGamePlayScene(World& world) {
    TovoVehicleData& looks = TovoVehicleData::FindOrCreate(world);

    // Light and weather: a clear day, and the storm set that the truck levels switch to.
    auto daySky = Sky("DaySky", Color::Hex(0x3f7fd0), Color::Hex(0xcfe3f2), Color::Hex(0xffffff), 0.45f);
    auto stormSky = Sky("rainSky", Color::Hex(0x2b3440), Color::Hex(0x6b7682), Color::Hex(0x8c96a0), 0.9f);
    RenderSettings::skybox = daySky;
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Hex(0xc9dbe8);
    RenderSettings::fogStartDistance = 120;
    RenderSettings::fogEndDistance = 650;
    RenderSettings::ambientLight = Color::Hex(0x9fb2cc);
    SceneObject& normalLight = world.CreateObject("normalLight");
    normalLight.transform().SetLocalEulerAngles({48, -35, 0});
    normalLight.AddComponent<Light>().intensity = 1.15f;
    SceneObject& rainLight = world.CreateObject("rainLight");
    rainLight.transform().SetLocalEulerAngles({60, 20, 0});
    Light& dim = rainLight.AddComponent<Light>();
    dim.intensity = 0.45f;
    dim.color = Color::Hex(0xa9b8d0);
    dim.shadowStrength = 0.4f;
    rainLight.SetActive(false);
    SceneObject& rain = world.CreateObject("rain");
    rain.AddComponent<ParticleRain>();
    // The storm's sounds are megabytes of samples that a calm level never plays: they
    // are made only for a level that has the storm, and the preloader leaves them out.
    // The saves are open by the time a scene is built (not yet while it is prepared).
    // They are made on a second thread while the map is built; the rain's source takes
    // its clip once the map stands, and the scene plays nothing before it is built.
    const bool storm = Tovo03GamePlay::HasStorm(Tovo03GamePlay::LevelToStage(Prefs::GetInt(keys::CurrentLevel)));
    std::jthread stormSounds;
    AudioSource* rainSound = nullptr;
    if (storm) {
        stormSounds = std::jthread([] {
            SoundSynth::Get(SoundSynth::kRain);
            SoundSynth::Get(SoundSynth::kThunder);
        });
        SceneObject& sound = Sound(world, "RainSound", ClipPtr{}, true, 0.5f, true);
        sound.transform().SetParent(&rain.transform());
        rainSound = sound.GetComponent<AudioSource>();
    }
    rain.SetActive(false);

    world::WorldMap map;
    world::BuildWorldMap(world, map);
    if (rainSound) rainSound->clip = SoundSynth::Get(SoundSynth::kRain);

    // Sounds the level components look up by name.
    Sound(world, "TypingSound", "TypingClick0", true, 0.5f);
    Sound(world, "LifterSound", SoundSynth::kLifterMotor, true, 0.6f);
    Sound(world, "TimeAlert", SoundSynth::kAlarmBeep, true, 0.6f);
    Sound(world, "BgSound", SoundSynth::kMusic, true, 0.28f, true).GetComponent<AudioSource>()->channel =
        AudioChannel::Music;

    // The HUD first: the vehicles take their pedals from it.
    // Buttons are named after the director's operations and bound to it once it exists
    // (below); only the camera button talks to someone else.
    auto bind = [&world](const std::string& operation) -> std::function<void()> {
        if (operation != "ChangeCameraButton") return {};
        return [&world] {
            if (SceneObject* cam = world.Find("mCam"))
                if (VehicleCamera* chase = cam->GetComponent<VehicleCamera>()) chase->NextView();
        };
    };
    GamePlayHud hud = GamePlayHud::Build(world, bind);
    DrivingControls controls;
    controls.wheel = hud.steeringWheel;
    for (const char* name : {"Gas", "Brake", "Left", "Right"}) {
        SceneObject& control = hud.controlBt->transform().Find(name)->gameObject();
        OnScreenPedal& pedal = control.AddComponent<OnScreenPedal>();
        pedal.pressState = true;
        pedal.face = &control.transform().Find("Face")->gameObject();
        if (std::string_view(name) == "Gas") controls.gas = &pedal;
        if (std::string_view(name) == "Brake") controls.brake = &pedal;
        if (std::string_view(name) == "Left") controls.left = &pedal;
        if (std::string_view(name) == "Right") controls.right = &pedal;
    }
    for (SceneObject* button : {hud.pause.Get(), hud.carSwitchButton.Get()}) button->AddComponent<PointerDownCheck>();
    hud.lifterSlider->AddComponent<LifterSliderControl>();

    // Vehicles.
    std::vector<Ref<SceneObject>> cars;
    for (int car = 1; car <= 5; ++car) {
        SceneObject& c = GamePlayVehicles::PlayerCar(world, "cars" + std::to_string(car - 1), car, looks, controls);
        c.SetActive(false);
        cars.push_back(&c);
    }
    SceneObject& truck = GamePlayVehicles::DrivableTruck(world, looks, controls);
    truck.transform().SetLocalPosition({-300, 0.7f, -150});
    truck.SetActive(false);

    CarCarrier dummy = CarCarrier::Build(world, "dummyTruck", looks);
    dummy.root->AddComponent<TruckStand>().groundHeight = [](float x, float z) {
        return world::WorldLayout::Get().SurfaceHeight(x, z);
    };
    dummy.lifter->AddComponent<CheckLevelComplete>();
    dummy.lifter->AddComponent<CheckCarSwitchBtn>();
    SceneObject& indication = Indicator(world, "lifterIndicationCollider", dummy.root.Get(), {0, 7.5f, 0});
    SceneObject& indication2 = Indicator(world, "lifterIndicationCollider2", dummy.root.Get(), {0, 7.5f, 0});
    SceneObject& indication3 = Indicator(world, "lifterIndicationCollider3", dummy.root.Get(), {0, 7.5f, -10});

    SceneObject& heli = GamePlayVehicles::Helicopter(world, "heli");
    heli.SetActive(false);
    SceneObject& dummyHeli = GamePlayVehicles::Helicopter(world, "dummyHeli");
    dummyHeli.transform().SetLocalPosition({1006.12f, 39, 93});

    SceneObject& parkingPoint = ParkingPoint(world, *dummy.lifter);
    GoalMarkers(world, parkingPoint);
    GuideArrowObject(world);

    // Cameras: the chase camera, the lifter's view of the truck, the helicopter's. None
    // draws what would come out under a couple of pixels across (far cones, wheels).
    constexpr float kLeastPixelRadius = 1.0f;
    SceneObject& mCam = world.CreateObject("mCam");
    Camera& chase = mCam.AddComponent<Camera>();
    chase.cullingMask = kWorldCameraMask;
    chase.farClipPlane = 700;
    chase.minPixelRadius = kLeastPixelRadius;
    mCam.AddComponent<VehicleCamera>();
    mCam.AddComponent<FollowMainPlayer>();
    SceneObject& lifterCam = world.CreateObject("lifterCam");
    lifterCam.AddComponent<FollowPosition>().target = dummy.root;
    SceneObject& lifterView = world.CreateObject("LifterView", &lifterCam);
    lifterView.transform().SetLocalPosition({11, 6.5f, -4});
    lifterView.transform().LookAt({0, 2.8f, 0});
    Camera& lifterCamera = lifterView.AddComponent<Camera>();
    lifterCamera.farClipPlane = 700;
    lifterCamera.cullingMask = kWorldCameraMask;
    lifterCamera.minPixelRadius = kLeastPixelRadius;
    lifterCam.SetActive(false);
    SceneObject& heliCam = world.CreateObject("heliCam");
    heliCam.AddComponent<Camera>().minPixelRadius = kLeastPixelRadius;
    heliCam.GetComponent<Camera>()->cullingMask = kWorldCameraMask;
    heliCam.SetActive(false);

    // The outcome cards' backdrop: a camera that takes the level's last picture once.
    SceneObject& backdropObject = world.CreateObject("outcomeBackdrop");
    Camera& backdropCamera = backdropObject.AddComponent<Camera>();
    backdropCamera.minPixelRadius = kLeastPixelRadius;
    backdropCamera.cullingMask = kWorldCameraMask;
    OutcomeBackdrop& backdrop = backdropObject.AddComponent<OutcomeBackdrop>();
    backdrop.picture = hud.lastPicture->GetComponent<RawImage>();

    // Guide arrow and checkpoints: filled per level by the director's staging.
    SceneObject& fade = ui::Fill(*hud.canvas, "Fade");
    ui::Panel(fade, Color::Black()).raycastTarget = false;
    fade.AddComponent<CanvasGroup>().alpha = 0;
    FadeInOut& fadeScript = fade.AddComponent<FadeInOut>();
    fadeScript.img = fade.GetComponent<CanvasGroup>();

    // Mission texts, typed on each panel.
    for (Ref<Text> label : {hud.storyText, hud.storyText1}) {
        TextReading& typing = label->gameObject().AddComponent<TextReading>();
        typing.thisText = label;
    }
    Timer& timer = hud.Timebg->AddComponent<Timer>();
    timer.timerText = hud.timerText;
    ParkingBar& parking = hud.parkingBar->AddComponent<ParkingBar>();
    parking.inner = hud.parkingInner;

    // The director, wired.
    SceneObject& directorObject = world.CreateObject("Tovo03GamePlay");
    Tovo03GamePlay& d = directorObject.AddComponent<Tovo03GamePlay>();
    d.Caminfo = hud.Caminfo;
    d.mCam = &mCam;
    d.heliCam = &heliCam;
    d.lifterCam = &lifterCam;
    d.touchPad = hud.touchPad;
    d.map = hud.map;
    d.controlBt = hud.controlBt;
    d.carSwitchButton = hud.carSwitchButton;
    d.lifterIndicationCollider = &indication;
    d.lifterIndicationCollider2 = &indication2;
    d.lifterIndicationCollider3 = &indication3;
    d.heliUI = hud.heliUI;
    d.lifterSlider = hud.lifterSlider;
    d.truck = &truck;
    d.heli = &heli;
    d.dummyTruck = dummy.root;
    d.dummyHeli = &dummyHeli;
    d.parkingPoint = &parkingPoint;
    d.water = map.water;
    d.rain = &rain;
    d.normalLight = &normalLight;
    d.rainLight = &rainLight;
    d.parkingBar = hud.parkingBar;
    d.storyPanel = hud.storyPanel;
    d.storyPanel1 = hud.storyPanel1;
    d.pausePanel = hud.pausePanel;
    d.gameOverPanel = hud.gameOverPanel;
    d.timeOverPanel = hud.timeOverPanel;
    d.levelCompletePanel = hud.levelCompletePanel;
    d.gameCompletePanel = hud.gameCompletePanel;
    d.Timebg = hud.Timebg;
    d.pause = hud.pause;
    d.levelHurdles.assign(map.levelHurdles.begin(), map.levelHurdles.end());
    d.cars = cars;
    d.dummyLifterCars = dummy.deckSlots;
    d.lifterPoints = dummy.lifterPoints;
    d.rainSky = stormSky;
    d.lifterAnimator = dummy.lifterAnimator;
    d.slider = hud.slider;
    d.timerScript = &timer;
    d.fadeScript = &fadeScript;
    d.failReason = hud.failReason;
    d.backdrop = &backdrop;
    for (Button* button : hud.canvas->GetComponentsInChildren<Button>(true))
        d.BindButton(*button, button->gameObject().name());

    if (Application::demoMode()) {
        Autopilot& pilot = directorObject.AddComponent<Autopilot>();
        pilot.routeFor = [](int level) { return world::LevelRoute(level); };
    }
}

}  // namespace brevlo
