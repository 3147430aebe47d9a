#include "level/Tovo03GamePlay.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "frontend/FadeInOut.h"
#include "garage/SpecsModel1.h"
#include "garage/SpecsModel2.h"
#include "level/LevelKit.h"
#include "level/OutcomeBackdrop.h"
#include "level/Timer.h"
#include "level/TruckStand.h"
#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/SoundEffects.h"
#include "platform/audio/SoundSynth.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Minimap.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/Manager.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

using platform::EulerDegrees;
using platform::Prefs;
using platform::SceneObject;
using platform::Vec3;

platform::Ref<Tovo03GamePlay> Tovo03GamePlay::gamePlayScript;

namespace {

// A turn about the vertical axis, in degrees.
platform::Quat Turn(float degrees) { return EulerDegrees(0, degrees, 0); }

const platform::Quat kNoTurn{1, 0, 0, 0};
// Where the helicopter model stands from level 8 on.
const Vec3 kHeliParkPosition{1006.12f, 39.0f, 93.0f};
// A bay on the display truck's deck: on the lifter at the trailer's middle, as level 1
// stages it (1.59 m over the truck's origin), in the frame of the truck's body.
const Vec3 kBayOnDeck{0, 1.591f, 0};
const Vec3 kHeliParkEuler{-90.0f, -41.8f, 26.75f};

std::string Digits(int value) { return std::to_string(value); }

const char* LossText(std::optional<Tovo03GamePlay::LossCause> cause) {
    if (!cause) return "";
    switch (*cause) {
        case Tovo03GamePlay::LossCause::Water: return "You drove into the water";
        case Tovo03GamePlay::LossCause::Traffic: return "You hit a car";
        case Tovo03GamePlay::LossCause::Pedestrian: return "You hit a pedestrian";
    }
    return "";
}

void SetCanControl(const platform::Ref<SceneObject>& vehicle, bool canControl) {
    if (SceneObject* o = vehicle.Get())
        if (auto* controller = o->GetComponent<platform::VehicleController>()) controller->canControl = canControl;
}

}  // namespace

Tovo03GamePlay* Tovo03GamePlay::Current() { return gamePlayScript.Get(); }

void Tovo03GamePlay::Awake() { gamePlayScript = this; }

void Tovo03GamePlay::OnDestroy() {
    for (int id : appListeners_) platform::Application::RemoveListener(id);
    appListeners_.clear();
    // A handle left behind could name a component of a later world with the same slot
    // and serial; the next scene's director registers itself anyway.
    if (gamePlayScript.Get() == this) gamePlayScript.Reset();
}

// --- set-up ------------------------------------------------------------------------------

int Tovo03GamePlay::LevelToStage(int stored) { return stored >= 1 && stored <= kLevelCount ? stored : 1; }

int Tovo03GamePlay::ReadLevel() {
    const int stored = Prefs::GetInt(keys::CurrentLevel);
    if (stored == LevelToStage(stored)) return stored;
    if (keys::NeverWritten(keys::CurrentLevel, stored)) return 1;  // a first run started straight in a level
    // Only a store edited outside the game holds such a value; level 1 is always playable.
    platform::Log::Error("Tovo03GamePlay: CurrentLevel holds " + Digits(stored) + ", outside 1 to 10; playing level 1");
    return 1;
}

int Tovo03GamePlay::StoredCarNumber(std::string_view key) {
    const int stored = Prefs::GetInt(key);
    if (stored >= 1 && stored <= keys::kCarCount) return stored;
    if (keys::NeverWritten(key, stored)) return 1;
    if (std::find(loggedKeys_.begin(), loggedKeys_.end(), key) == loggedKeys_.end()) {
        loggedKeys_.emplace_back(key);
        platform::Log::Error("Tovo03GamePlay: " + std::string(key) + " holds " + Digits(stored) +
                             ", outside 1 to 5; playing car 1");
    }
    return 1;
}

void Tovo03GamePlay::Start() {
    Manager& flags = Manager::Instance();
    flags.gameOver = false;
    flags.pause = false;
    flags.levelComplete = false;

    currentLevel = ReadLevel();
    // A previous visit may have ended frozen or muted.
    platform::Time::SetTimeScale(1);
    platform::AudioListener::SetPause(false);

    taskCounter = 0;
    levelStarted = false;
    completionShown_ = false;

    if (IsLifterLevel()) {
        LevelKit::SetActive(storyPanel1, true);
        LevelKit::SetActive(dummyHeli, false);
        for (const ObjectRef& o : clselvel) LevelKit::SetActive(o, false);
    } else {
        LevelKit::SetActive(storyPanel, true);
    }

    LevelKit::Report("Level_Started", Digits(currentLevel));

    for (const ObjectRef& o : levelHurdles) LevelKit::SetActive(o, false);
    const int car = StoredCarNumber(keys::CurrentCar);
    mainPlayer = LevelKit::Entry(cars, car - 1);
    LevelKit::SetEntryActive(levelHurdles, currentLevel - 1, true);

    HideControlles();
    StageLevel();
    StandOnStart();
    // The vehicle stands at its start until the mission panel is dismissed, whatever the
    // keyboard or a gamepad asks for meanwhile.
    SetCanControl(mainPlayer, false);

    if (IsLifterLevel()) {
        carControllesOn = false;
        lifterControllesOn = true;
        LevelKit::SetActive(mCam, false);
        LevelKit::SetActive(lifterCam, true);
        LevelKit::SetActive(touchPad, true);
        LevelKit::SetActive(parkingPoint, false);
    } else {
        LevelKit::SetActive(mainPlayer, true);
        carControllesOn = true;
        lifterControllesOn = false;
        LevelKit::SetActive(mCam, true);
        LevelKit::SetActive(lifterCam, false);
    }

    if (mainPlayer && mainPlayer == heli) {
        LevelKit::SetActive(heliCam, true);
        LevelKit::SetActive(mCam, false);
        LevelKit::SetActive(lifterCam, false);
    }

    // The lifter's rig stands at the truck from the first frame: its follower only starts
    // on the next one, and a first picture from where the rig was built is a cut.
    if (SceneObject* cam = lifterCam.Get(); cam && dummyTruck) {
        cam->transform().SetPosition(dummyTruck->transform().position());
        cam->transform().SetRotation(dummyTruck->transform().rotation());
    }

    if (SceneObject* minimap = map.Get())
        if (auto* tracker = minimap->GetComponentInChildren<platform::Minimap>(true)) {
            tracker->SetTarget(mainPlayer);
            tracker->goal = parkingPoint;
        }

    // A phone call, the home button or a lost window focus must not run the clock out.
    const platform::Ref<Tovo03GamePlay> self(this);
    appListeners_.push_back(platform::Application::AddFocusListener([self](bool focused) {
        if (Tovo03GamePlay* director = self.Get(); director && !focused) director->PauseIfPlaying();
    }));
    appListeners_.push_back(platform::Application::AddPauseListener([self](bool paused) {
        if (Tovo03GamePlay* director = self.Get(); director && paused) director->PauseIfPlaying();
    }));
}

void Tovo03GamePlay::StageLevel() {
    switch (currentLevel) {
        case 1:
        case 3:
            StageCarDrop();
            break;
        case 2:
        case 4:
            StageLifter();
            break;
        case 5:
            mainPlayer = truck;
            ApplyStart({{-348.77f, 1.82f, -131.89f}, Turn(-90)});
            // The bay faces the way the truck stands there in level 6.
            Place(parkingPoint, {{432.28f, 8.87f, -95.92f}, Turn(180)});
            LevelKit::SetActive(dummyTruck, false);
            break;
        case 6:
        case 7: {
            const bool slot2 = currentLevel == 6;
            mainPlayer = LevelKit::Entry(cars, StoredCarNumber(slot2 ? keys::CustomCar2 : keys::CustomCar1) - 1);
            ApplyStart({{432.4f, 11.09f, -91.07f}, Turn(180)});
            Place(parkingPoint, {{slot2 ? 414.0f : 418.9f, 8.87f, 55.0f}, kNoTurn});
            PlaceDisplayTruck({{432.41f, 8.77f, -91.029f}, Turn(180)});
            EnableLooks(slot2 ? 2 : 1);
            DeckShows(1, keys::CustomCar1);
            if (slot2) DeckShows(7, keys::CustomCar2);
            for (int deck : {0, 3, 6}) LevelKit::SetEntryActive(dummyLifterCars, deck, true);
            // The player's car is the one this level unloads from that deck (deck 7 in
            // level 6, deck 1 in level 7): it is driven, not also shown standing there.
            LevelKit::SetChildActive(LevelKit::Entry(dummyLifterCars, slot2 ? 7 : 1),
                                     StoredCarNumber(slot2 ? keys::CustomCar2 : keys::CustomCar1) - 1, false);
            LevelKit::SetEntryActive(lifterPoints, slot2 ? 7 : 1, true);
            LevelKit::SetActive(lifterIndicationCollider3, true);
            break;
        }
        case 8:
            mainPlayer = LevelKit::Entry(cars, StoredCarNumber(keys::CustomCar2) - 1);
            ApplyStart({{1004.5f, 36.6f, 97.7f}, Turn(-19)});
            // The car is loaded onto the truck: the bay lies on its lifter, up the ramp, where
            // level 1 parks. The truck stands first, 1.35 m below its place, so the bay is
            // put on the deck where it is. At the spot 3.4 m off the truck's centre it lay
            // under the lower deck.
            PlaceDisplayTruck({{940.0f, 9.15f, 162.9f}, Turn(-19)});
            if (const SceneObject* truck = dummyTruck.Get()) {
                // The body, not the root: the parts are the ones that went down.
                const SceneObject* body = LevelKit::Child(dummyTruck, "Body");
                Place(parkingPoint, {(body ? body : truck)->transform().TransformPoint(kBayOnDeck), Turn(-20)});
            }
            TruckCarShows(keys::CustomCar1);
            Place(dummyHeli, {kHeliParkPosition, EulerDegrees(kHeliParkEuler)});
            EnableLooks(2);
            break;
        case 9:
            mainPlayer = truck;
            ApplyStart({{943.55f, 7.95f, 166.0f}, Turn(-20)});
            // The bay faces the way the truck stands there in level 10.
            Place(parkingPoint, {{1479.5f, 6.52f, 442.4f}, Turn(75.8f)});
            Place(dummyHeli, {kHeliParkPosition, EulerDegrees(kHeliParkEuler)});
            LevelKit::SetActive(dummyTruck, false);
            break;
        case 10:
            mainPlayer = LevelKit::Entry(cars, StoredCarNumber(keys::CustomCar2) - 1);
            ApplyStart({{1477.18f, 8.8f, 441.32f}, Turn(75)});
            Place(parkingPoint, {{1412.09f, 6.37f, 341.6f}, kNoTurn});
            PlaceDisplayTruck({{1481.055f, 9.29f, 442.25f}, Turn(75.8f)});
            TruckCarShows(keys::CustomCar1);
            Place(dummyHeli, {kHeliParkPosition, EulerDegrees(kHeliParkEuler)});
            EnableLooks(2);
            break;
        default:
            break;
    }
    if (HasStorm(currentLevel)) StormOn();
}

void Tovo03GamePlay::StageCarDrop() {
    ApplyStart({{-225.79f, 14.09f, 302.37f}, Turn(180)});
    Place(parkingPoint, {{-344.22f, 2.241f, -132.073f}, kNoTurn});
    PlaceDisplayTruck({{-344.22f, 0.65f, -132.09f}, Turn(-90)});
    CopyLooks(1);
    LevelKit::SetEntryActive(lifterPoints, 4, true);
}

void Tovo03GamePlay::StageLifter() {
    LevelKit::SetActive(parkingPoint, false);
    ChangeControllesToLifter();
    DeckShows(4, keys::CustomCar1);
    LevelKit::SetActive(lifterIndicationCollider, true);
    LevelKit::SetActive(mainPlayer, false);
    LevelKit::SetActive(parkingBar, false);
    ApplyStart({{-344.3f, 2.93f, -131.97f}, Turn(90)});
    PlaceDisplayTruck({{-344.22f, 0.65f, -132.09f}, Turn(-90)});
    DeckShows(1, keys::CustomCar1);
    CopyLooks(2);
    LevelKit::SetEntryActive(lifterPoints, 4, true);
}

void Tovo03GamePlay::ApplyStart(const Pose& start) {
    startPoint = start.position;
    startrotation = start.rotation;
    Place(mainPlayer, {startPoint, startrotation});
}

namespace {

// The top of what lies under `at` (the ground, a yard, a truck's deck or lifter), seen by
// one ray from a little above it down past it. The player's vehicle is still hidden while
// the level is staged, so the ray meets nothing of its own.
std::optional<float> SurfaceUnder(const Vec3& at) {
    // The level table holds vehicles 0.15-1.2 m over what they start on.
    constexpr float kAbove = 0.5f;
    constexpr float kBelow = 3.0f;
    platform::PhysicsWorld* physics = platform::PhysicsWorld::CurrentOrNull();
    if (!physics) return std::nullopt;
    // The display truck was put in its place just now: its deck and lifter count where
    // they stand.
    physics->SyncTransforms();
    const auto hit = physics->Raycast(at + Vec3{0, kAbove, 0}, {0, -1, 0}, kAbove + kBelow);
    if (!hit) return std::nullopt;
    return hit->point.y;
}

}  // namespace

void Tovo03GamePlay::StandOnStart() {
    SceneObject* vehicle = mainPlayer.Get();
    if (!vehicle) return;
    // Vehicles stand on their origin, which the level table holds over the ground or deck
    // under it: from there each would drop onto it at the start and at every respawn.
    if (const std::optional<float> surface = SurfaceUnder(startPoint)) {
        const auto* controller = vehicle->GetComponent<platform::VehicleController>();
        startPoint.y = *surface + (controller ? controller->tuning.RestHeight() : 0.0f);
    } else {
        platform::Log::Info("Tovo03GamePlay: nothing under " + vehicle->name() + "'s start in level " +
                            Digits(currentLevel) + "; it starts at the level's height");
    }
    Place(mainPlayer, {startPoint, startrotation});
}

void Tovo03GamePlay::Place(const ObjectRef& object, const Pose& pose) {
    SceneObject* o = object.Get();
    if (!o) return;
    o->transform().SetPosition(pose.position);
    o->transform().SetRotation(pose.rotation);
}

void Tovo03GamePlay::PlaceDisplayTruck(const Pose& pose) {
    Place(dummyTruck, pose);
    if (SceneObject* truck = dummyTruck.Get())
        if (auto* stand = truck->GetComponent<TruckStand>()) stand->Settle();
}

void Tovo03GamePlay::DeckShows(int deck, std::string_view carKey) {
    LevelKit::SetChildActive(LevelKit::Entry(dummyLifterCars, deck), StoredCarNumber(carKey) - 1, true);
}

void Tovo03GamePlay::TruckCarShows(std::string_view carKey) {
    LevelKit::SetChildActive(LevelKit::Child(dummyTruck, "Cars"), StoredCarNumber(carKey) - 1, true);
}

void Tovo03GamePlay::CopyLooks(int slot) {
    const int car = StoredCarNumber(keys::CurrentCar);
    const bool first = slot == 1;
    // The car number goes first: the look components read it to pick the model.
    Prefs::SetInt(first ? keys::CustomCar1 : keys::CustomCar2, car);
    // A car the garage never dressed leaves the slot's key absent rather than 0, so the
    // look components can tell a fresh install from a damaged save.
    const auto copy = [car](std::string_view prefix, std::string_view slotKey) {
        const std::string carKey = keys::PerCarKey(prefix, car);
        if (Prefs::HasKey(carKey)) Prefs::SetInt(slotKey, Prefs::GetInt(carKey));
        else Prefs::Store().DeleteKey(slotKey);
    };
    copy(keys::CarColor, first ? keys::ColorModel1 : keys::ColorModel2);
    copy(keys::Tyre, first ? keys::TyreModel1 : keys::TyreModel2);
    copy(keys::TyreColor, first ? keys::TyreColorModel1 : keys::TyreColorModel2);
    copy(keys::CurrentSticker, first ? keys::StickerModel1 : keys::StickerModel2);
    copy(keys::StickerColor, first ? keys::StickerColorModel1 : keys::StickerColorModel2);
    EnableLooks(slot);
}

void Tovo03GamePlay::EnableLooks(int slot) {
    SceneObject* player = mainPlayer.Get();
    if (!player) return;
    if (slot == 1) {
        if (auto* looks = player->GetComponent<SpecsModel1>()) looks->SetEnabled(true);
    } else if (auto* looks = player->GetComponent<SpecsModel2>()) {
        looks->SetEnabled(true);
    }
}

// --- storm -------------------------------------------------------------------------------

void Tovo03GamePlay::StormOn() {
    LevelKit::SetActive(rain, true);
    LevelKit::SetActive(normalLight, false);
    LevelKit::SetActive(rainLight, true);
    platform::RenderSettings::skybox = rainSky;
    if (SceneObject* storm = rainLight.Get())
        if (auto* sun = storm->GetComponent<platform::Light>()) stormLight_.sunIntensity = sun->intensity;
    stormLight_.ambientIntensity = platform::RenderSettings::ambientIntensity;
    stormLight_.fogColor = platform::RenderSettings::fogColor;
    StartCoroutine(Lightning());
}

void Tovo03GamePlay::LightTheScene(float lift) {
    // A strike's light is white with a touch of blue; it floods the shadows (ambient)
    // more than it brightens the lit sides, and the rain-filled air glows with it.
    static constexpr platform::Color kFlashFog = platform::Color::Hex(0xdfe8ff);
    if (SceneObject* storm = rainLight.Get())
        if (auto* sun = storm->GetComponent<platform::Light>()) sun->intensity = stormLight_.sunIntensity + 1.3f * lift;
    platform::RenderSettings::ambientIntensity = stormLight_.ambientIntensity * (1.0f + 1.6f * lift);
    const platform::Color& fog = stormLight_.fogColor;
    const float k = 0.65f * lift;
    platform::RenderSettings::fogColor = {fog.r + (kFlashFog.r - fog.r) * k, fog.g + (kFlashFog.g - fog.g) * k,
                                          fog.b + (kFlashFog.b - fog.b) * k, fog.a};
}

void Tovo03GamePlay::SetSkyFloat(const char* property, float value) {
    if (platform::Material* sky = platform::RenderSettings::skybox.get()) sky->SetFloat(property, value);
}

// Written as one endless run rather than a run that starts the next: the flashes keep
// the same rhythm, and exactly one run exists while the director lives.
platform::Sequence Tovo03GamePlay::Lightning() {
    for (;;) {
        SetSkyFloat("_Exposure", targetExposure);
        flashStartedAt_ = platform::Time::time();
        co_await platform::Seconds{kFlashSeconds};
        SetSkyFloat("_Exposure", 1.0f);
        flashStartedAt_ = -1;
        LightTheScene(0);
        co_await platform::Seconds{kThunderDelaySeconds};
        // The storm's own sound: the listener's pause holds it with the rest.
        platform::SoundEffects::Play(platform::SoundSynth::kThunder, kThunderVolume);
        co_await platform::Seconds{kBetweenFlashesSeconds - kThunderDelaySeconds};
    }
}

void Tovo03GamePlay::Update() {
    if (rainSky && platform::RenderSettings::skybox == rainSky)
        rainSky->SetFloat("_Rotation", kSkyTurnDegreesPerSecond * platform::Time::time());
    if (flashStartedAt_ >= 0) {
        // A strike flickers: a first stroke, a dip, a return stroke that fades.
        const float t = static_cast<float>(platform::Time::time() - flashStartedAt_);
        const float lift = t < 0.05f ? 1.0f : t < 0.09f ? 0.35f : std::max(0.0f, 0.9f - 3.0f * (t - 0.09f));
        LightTheScene(lift);
    }

    // The keyboard's shortcuts for the on-screen buttons, live only while those are.
    if (platform::Input::GetKeyDown(platform::Key::C)) PressIfShown("ChangeCameraButton");
    if (platform::Input::GetKeyDown(platform::Key::R)) PressIfShown("Respawn");

    if (platform::Input::GetKeyDown(platform::Key::Escape)) {
        const Manager& flags = Manager::Instance();
        if (flags.pause && LevelKit::IsActiveSelf(pausePanel)) Resume();
        else PauseIfPlaying();
    }
}

// --- control modes and HUD ---------------------------------------------------------------

Tovo03GamePlay::Mode Tovo03GamePlay::CurrentMode() const {
    if (carControllesOn) return Mode::Car;
    if (lifterControllesOn) return Mode::Lifter;
    if (mainPlayer && mainPlayer == heli) return Mode::Helicopter;
    return Mode::None;
}

void Tovo03GamePlay::HideControlles() {
    LevelKit::SetScale(map, 0);
    LevelKit::SetScale(controlBt, 0);
    LevelKit::SetActive(heliUI, false);
    LevelKit::SetActive(lifterSlider, false);
}

void Tovo03GamePlay::ShowControlles() {
    LevelKit::SetScale(map, 1);
    LevelKit::SetScale(controlBt, 1);
    const auto show = [this](std::string_view name, bool on) { LevelKit::SetChildActive(controlBt, name, on); };
    const auto scale = [this](std::string_view name, float s) {
        if (SceneObject* child = LevelKit::Child(controlBt, name)) child->transform().SetLocalScale(Vec3(s));
    };
    switch (CurrentMode()) {
        case Mode::Car:
        case Mode::Lifter: {
            const bool car = CurrentMode() == Mode::Car;
            // The player's chosen steering: the wheel stands in for the two buttons.
            const bool wheel = platform::Settings::controlScheme() == platform::ControlScheme::SteeringWheel;
            show("Gas", car);
            show("Brake", car);
            scale("Right", car && !wheel ? 1.0f : 0.0f);
            scale("Left", car && !wheel ? 1.0f : 0.0f);
            show("SteeringWheel", car && wheel);
            show("ChangeCameraButton", car);
            show("Respawn", car);
            if (car) LevelKit::SetActive(lifterSlider, false);
            break;
        }
        case Mode::Helicopter:
            show("SteeringWheel", false);
            show("Gas", false);
            show("Brake", false);
            scale("Right", 0);
            scale("Left", 0);
            if (SceneObject* drag = world().Find("MobileDrag")) drag->SetActive(false);
            LevelKit::SetActive(heliUI, true);
            break;
        case Mode::None:
            break;
    }
    platform::AudioListener::SetPause(false);
}

void Tovo03GamePlay::ChangeControllesToLifter() {
    LevelKit::SetActive(parkingBar, false);
    HideControlles();
    carControllesOn = false;
    lifterControllesOn = true;
    ShowControlles();
    LevelKit::SetActive(lifterCam, true);
    LevelKit::SetActive(touchPad, true);
    LevelKit::SetActive(mCam, false);
    LevelKit::SetActive(parkingPoint, false);
}

void Tovo03GamePlay::ChangeControllesToCar() {
    // Once the level is decided the car stays where it is: a completion waiting on its
    // last shot or a lost level is not handed back to the player.
    if (Manager::Instance().decided()) return;
    if (currentLevel == 5)
        LevelKit::SetChildActive(LevelKit::Entry(dummyLifterCars, 1), StoredCarNumber(keys::CustomCar1) - 1, false);
    else if (currentLevel == 4)
        LevelKit::SetChildActive(LevelKit::Entry(dummyLifterCars, 7), StoredCarNumber(keys::CustomCar2) - 1, false);
    LevelKit::SetActive(lifterIndicationCollider3, false);
    LevelKit::SetEntryActive(lifterPoints, 1, false);
    LevelKit::SetEntryActive(lifterPoints, 7, false);
    LevelKit::SetScale(carSwitchButton, 0);
    HideControlles();
    carControllesOn = true;
    lifterControllesOn = false;
    ShowControlles();
    LevelKit::SetActive(lifterCam, false);
    LevelKit::SetActive(touchPad, false);
    LevelKit::SetActive(mCam, true);
    LevelKit::SetKinematic(mainPlayer, false);
    LevelKit::SetActive(mainPlayer, true);
    LevelKit::SetActive(parkingPoint, true);
}

void Tovo03GamePlay::BeginPlay(bool lifterPanel) {
    // The mission text may still be typing.
    LevelKit::StopSound("TypingSound");
    LevelKit::SetActive(lifterPanel ? storyPanel1 : storyPanel, false);
    if (lifterPanel) LevelKit::SetActive(Caminfo, true);
    if (mainPlayer != heli) SetCanControl(mainPlayer, true);
    ShowControlles();
    if (lifterPanel) LevelKit::SetActive(lifterSlider, true);
    LevelKit::SetActive(pause, true);
    LevelKit::SetActive(Timebg, true);
    if (Timer* timer = timerScript.Get(); timer && currentLevel >= 1 && currentLevel <= static_cast<int>(time.size()))
        timer->time = time[static_cast<size_t>(currentLevel - 1)];
    levelStarted = true;
}

void Tovo03GamePlay::StartLevel() { BeginPlay(false); }

void Tovo03GamePlay::StartLevel1() { BeginPlay(true); }

void Tovo03GamePlay::PressIfShown(std::string_view controlName) {
    SceneObject* control = LevelKit::Child(controlBt, controlName);
    auto* button = control ? control->GetComponent<platform::Button>() : nullptr;
    if (button && IsPlaying() && button->IsShown()) button->Press();
}

void Tovo03GamePlay::Respawn() {
    platform::Rigidbody* body = LevelKit::Body(mainPlayer);
    if (body) body->SetKinematic(true);
    Place(mainPlayer, {startPoint, startrotation});
    if (body) body->SetKinematic(false);
}

void Tovo03GamePlay::LifterController() {
    platform::Slider* control = slider.Get();
    platform::Animator* animator = lifterAnimator.Get();
    if (!control || !animator) return;
    if (control->value() > 0.6f) animator->SetFloat("speed", 1);
    else if (control->value() < 0.4f) animator->SetFloat("speed", -1);
}

// --- pause and outcomes --------------------------------------------------------------------

bool Tovo03GamePlay::IsPlaying() const {
    const Manager& flags = Manager::Instance();
    return levelStarted && !flags.pause && !flags.decided();
}

void Tovo03GamePlay::PauseIfPlaying() {
    if (IsPlaying()) Pause();
}

void Tovo03GamePlay::HideForOutcome() {
    HideControlles();
    LevelKit::SetActive(Caminfo, false);
}

platform::Camera* Tovo03GamePlay::ViewCamera() const {
    // The completion's circling shots first: while one runs it is what the player sees.
    SceneObject* rigs[] = {LevelKit::Child(dummyTruck, "RotateCam"), LevelKit::Child(mainPlayer, "RotateCam"),
                           mCam.Get(), lifterCam.Get(), heliCam.Get()};
    for (SceneObject* rig : rigs)
        if (rig && rig->activeInHierarchy())
            if (auto* camera = rig->GetComponentInChildren<platform::Camera>()) return camera;
    return nullptr;
}

void Tovo03GamePlay::KeepPictureThenHide(std::vector<ObjectRef> objects) {
    OutcomeBackdrop* keeper = backdrop.Get();
    const platform::Camera* view = ViewCamera();
    SceneObject* player = mainPlayer.Get();
    if (keeper && view) keeper->Capture(*view, player && player->activeInHierarchy() ? player : nullptr);
    StartCoroutine(HideAtEndOfFrame(std::move(objects)));
}

platform::Sequence Tovo03GamePlay::HideAtEndOfFrame(std::vector<ObjectRef> objects) {
    co_await platform::EndOfFrame{};
    for (const ObjectRef& o : objects) LevelKit::SetActive(o, false);
}

void Tovo03GamePlay::EndPlay() {
    HideControlles();
    LevelKit::SetScale(carSwitchButton, 0);
    // Nothing of the HUD shows through a card. By scale, so the timer and the bar keep
    // their running state.
    for (const ObjectRef* o : {&Timebg, &pause, &parkingBar}) LevelKit::SetScale(*o, 0);
    SetCanControl(mainPlayer, false);
}

void Tovo03GamePlay::Pause() {
    Manager& flags = Manager::Instance();
    // An ended level has nothing to pause, and resuming it would bring back the driving
    // HUD over the outcome panel.
    if (flags.decided()) return;
    flags.pause = true;
    LevelKit::SetActive(water, false);
    HideForOutcome();
    LevelKit::SetKinematic(mainPlayer, true);
    LevelKit::SetActive(pausePanel, true);
    platform::Time::SetTimeScale(0);
    if (IsLifterLevel()) LevelKit::SetActive(dummyTruck, false);
    LevelKit::Report("GP_Pause", Digits(Prefs::GetInt(keys::CurrentLevel)));
}

void Tovo03GamePlay::Resume() {
    platform::Time::SetTimeScale(1);
    LevelKit::SetActive(water, true);
    Manager::Instance().pause = false;
    ShowControlles();
    LevelKit::SetKinematic(mainPlayer, false);
    LevelKit::SetActive(pausePanel, false);
    if (IsLifterLevel()) {
        LevelKit::SetActive(Caminfo, true);
        LevelKit::SetActive(lifterSlider, true);
        LevelKit::SetActive(dummyTruck, true);
    }
    LevelKit::Report("GP_Resume", "");
}

void Tovo03GamePlay::LevelComplete() {
    Manager& flags = Manager::Instance();
    // A lost level stays lost: a bar, a lifter marker or a delayed completion that
    // arrives after a failure or a time-over must not unlock the next level.
    if (flags.gameOver) {
        platform::Log::Info("Tovo03GamePlay: completion after the level was lost; ignored");
        return;
    }
    // The bar and a delayed completion may both arrive; the level is won once.
    if (completionShown_) return;
    completionShown_ = true;
    flags.levelComplete = true;
    HideForOutcome();
    EndPlay();
    // A win in the last ten seconds must not leave the warning beeping over the card.
    LevelKit::StopSound("TimeAlert");
    platform::SoundEffects::Play(platform::SoundSynth::kSuccessJingle, kStingerVolume, true);
    if (currentLevel == 7) {
        LevelKit::SetActive(levelCompletePanel, false);
        LevelKit::SetActive(gameCompletePanel, true);
    } else {
        LevelKit::SetActive(levelCompletePanel, true);
        if (currentLevel == 8) {
            // The card's layout may nest them; they are found wherever they are.
            LevelKit::SetActive(LevelKit::Descendant(levelCompletePanel, "Complete"), false);
            LevelKit::SetActive(LevelKit::Descendant(levelCompletePanel, "Well"), true);
        }
    }
    KeepPictureThenHide({water, truck, dummyTruck});
    const int lock = Prefs::GetInt(keys::LevelLock);
    if (currentLevel == lock && lock < keys::kMaxLevelLock) Prefs::SetInt(keys::LevelLock, lock + 1);
    LevelKit::Report("GP_Success", Digits(Prefs::GetInt(keys::CurrentLevel)));
}

bool Tovo03GamePlay::BeginLoss() {
    Manager& flags = Manager::Instance();
    // A won level stays won; the caller raised gameOver before asking, so lower it again.
    if (flags.levelComplete) {
        flags.gameOver = false;
        return false;
    }
    flags.gameOver = true;
    HideForOutcome();
    EndPlay();
    // Heard over the listener's pause that the loss sets: a failure never ends in silence.
    platform::SoundEffects::Play(platform::SoundSynth::kFailureSting, kStingerVolume, true);
    return true;
}

void Tovo03GamePlay::GameOverBy(LossCause cause) {
    lossCause_ = cause;
    GameOver();
}

void Tovo03GamePlay::GameOver() {
    if (!BeginLoss()) return;
    if (platform::Text* reason = failReason.Get()) reason->text = LossText(lossCause_);
    platform::AudioListener::SetPause(true);
    LevelKit::SetActive(gameOverPanel, true);
    // The card says the car went into the water or hit a car: its picture shows that.
    if (IsLifterLevel()) KeepPictureThenHide({water, dummyTruck});
    else KeepPictureThenHide({water});
    LevelKit::Report("GP_Fail", Digits(Prefs::GetInt(keys::CurrentLevel)));
}

void Tovo03GamePlay::TimeOver() {
    if (!BeginLoss()) return;
    LevelKit::StopSound("TimeAlert");
    LevelKit::SetKinematic(mainPlayer, true);
    platform::AudioListener::SetPause(true);
    LevelKit::SetActive(timeOverPanel, true);
    KeepPictureThenHide({water, truck, dummyTruck, controlBt, mCam, heliCam, lifterCam});
    LevelKit::Report("GP_TimesUP", Digits(Prefs::GetInt(keys::CurrentLevel)));
}

// --- navigation ------------------------------------------------------------------------------

void Tovo03GamePlay::Replay() {
    platform::Time::SetTimeScale(1);
    world().scenes().LoadScene("TovoGamePlay");
    LevelKit::Report("GP_Replay", "");
}

void Tovo03GamePlay::NextLevel() {
    platform::Time::SetTimeScale(1);
    if (currentLevel == 7) LevelKit::SetActive(gameCompletePanel, true);
    else world().scenes().LoadScene("TovoLevelSelection");
    const int stored = Prefs::GetInt(keys::CurrentLevel);
    if (stored <= 7) Prefs::SetInt(keys::CurrentLevel, stored + 1);
    LevelKit::Report("GP_Success_Next", "");
}

void Tovo03GamePlay::SelectVehicle() {
    platform::Time::SetTimeScale(1);
    world().scenes().LoadScene("TovoVehicleSelection");
}

void Tovo03GamePlay::GotoMenu() {
    platform::Time::SetTimeScale(1);
    world().scenes().LoadScene("TovoMainMenu");
    LevelKit::Report("GP_Home", "");
}

bool Tovo03GamePlay::BindButton(platform::Button& button, std::string_view operation) {
    using Op = void (Tovo03GamePlay::*)();
    static const std::pair<std::string_view, Op> kOperations[] = {
        {"Pause", &Tovo03GamePlay::Pause},
        {"Resume", &Tovo03GamePlay::Resume},
        {"Replay", &Tovo03GamePlay::Replay},
        {"NextLevel", &Tovo03GamePlay::NextLevel},
        {"SelectVehicle", &Tovo03GamePlay::SelectVehicle},
        {"GotoMenu", &Tovo03GamePlay::GotoMenu},
        {"StartLevel", &Tovo03GamePlay::StartLevel},
        {"StartLevel1", &Tovo03GamePlay::StartLevel1},
        {"ChangeControllesToCar", &Tovo03GamePlay::ChangeControllesToCar},
        {"Respawn", &Tovo03GamePlay::Respawn},
    };
    for (const auto& [name, op] : kOperations) {
        if (name != operation) continue;
        const platform::Ref<Tovo03GamePlay> self(this);
        button.onClick.AddListener([self, op = op] {
            if (Tovo03GamePlay* director = self.Get()) (director->*op)();
        });
        return true;
    }
    return false;
}

}  // namespace brevlo
