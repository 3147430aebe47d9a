/*
 * Builds the level scene in memory, runs it one frame at a time and lets tests look up its objects
 * by name. SetUp() points process-wide services such as preferences, analytics and haptics at
 * members of the fixture, and TearDown() detaches them before those members are destroyed. In
 * between, Build() stores the choices and creates the objects, StartScene() lets the director set
 * up, and StartLevel() or StartLevel1() dismisses the mission panel; Play() chains all three.
 * Because the services are global, two fixtures cannot be live at once in one process.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/FadeInOut.h"
#include "garage/SpecsModel1.h"
#include "garage/SpecsModel2.h"
#include "level/CollisionScript.h"
#include "level/LifterSliderControl.h"
#include "level/ParkingBar.h"
#include "level/Timer.h"
#include "level/Tovo03GamePlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/Log.h"
#include "platform/services/Services.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Minimap.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vibration.h"
#include "progress/Manager.h"

namespace leveltest {

// Length of an ordinary frame. Run() converts seconds to whole frames of this length, rounding to
// the nearest: 0.3 s is 18 frames and 0.7 s is 42.
inline constexpr float kFrame = 1.0f / 60.0f;

// An in-memory store that also lists the keys written, in order.
class RecordingStore final : public platform::KeyValueStore {
public:
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const override { return inner.GetInt(key, fallback); }
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override {
        return inner.GetString(key, fallback);
    }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    // The key is recorded even when the value does not change, and a key written twice is listed
    // twice. Reads, deletes and writes made directly on inner leave no entry.
    void SetInt(std::string_view key, int32_t value) override {
        writes.emplace_back(key);
        inner.SetInt(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        writes.emplace_back(key);
        inner.SetString(key, value);
    }
    void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
    void Commit() override {}

    platform::MemoryStore inner;
    std::vector<std::string> writes;
};

// A world holding just what the level components touch: every director field wired to
// an object named after the field (list entries as field name + position), the sound
// objects the components look up by name, and recording doubles for analytics,
// haptics and the vehicle and minimap packages. Ticked by hand in the engine's frame
// order; StartScene() runs one frame of zero length, so the set-up runs at game time 0.
class LevelTest : public ::testing::Test {
protected:
    using SceneObject = platform::SceneObject;
    using Manager = brevlo::Manager;

    void SetUp() override {
        platform::Prefs::Install(&store);
        platform::Log::SetQuiet(true);
        platform::Log::ClearMemory();
        world.MakeCurrent();
        // The manager is a single instance that outlives a test, so its flags would otherwise
        // carry over from the test before.
        Manager::ResetForTests();
        platform::AnalyticsClient::SetCurrent(&analytics);
        platform::Haptics::SetCurrent(&haptics);
        platform::AudioListener::SetPause(false);
        platform::RenderSettings::Reset();
        // Set after Reset() so that the reset cannot undo it. Levels without a storm are expected
        // to finish their set-up with this same material.
        platform::RenderSettings::skybox = fairSky;
        platform::Input::State().Reset();
        platform::Vibration::ResetCount();
    }

    // Runs while the fixture's members still exist, so the globals are not left pointing at a
    // destroyed store, analytics or haptics object.
    void TearDown() override {
        platform::Input::State().Reset();
        platform::RenderSettings::Reset();
        platform::AudioListener::SetPause(false);
        platform::Haptics::SetCurrent(nullptr);
        platform::AnalyticsClient::SetCurrent(nullptr);
        platform::Prefs::Install(nullptr);
        platform::Log::SetQuiet(false);
    }

    // Stores the level and car choices, then builds the scene; the director's set-up
    // runs at the first frame.
    brevlo::Tovo03GamePlay& Build(int level, int car = 1, int customCar1 = 1, int customCar2 = 1) {
        // These four writes are recorded too, so a test that checks store.writes clears it after
        // Build(). Car numbers count from 1: car 3 is the object cars2.
        store.SetInt("CurrentLevel", level);
        store.SetInt("CurrentCar", car);
        store.SetInt("CustomCar1", customCar1);
        store.SetInt("CustomCar2", customCar2);
        return BuildScene();
    }

    // Leaves the store as it is, so a test can put its own values there, or none, and call this
    // instead of Build().
    brevlo::Tovo03GamePlay& BuildScene() {
        platform::World::BuildScope scope(world);
        SceneObject& root = world.CreateObject("director");
        auto& gp = root.AddComponent<brevlo::Tovo03GamePlay>();
        director = &gp;

        // Shown at scene start unless listed as hidden below, as a designer would leave them.
        const auto make = [this](std::string name, bool active, SceneObject* parent = nullptr) -> SceneObject& {
            SceneObject& o = world.CreateObject(std::move(name), parent);
            o.SetActive(active);
            return o;
        };
        gp.Caminfo = make("Caminfo", false);
        gp.mCam = make("mCam", true);
        gp.heliCam = make("heliCam", false);
        gp.lifterCam = make("lifterCam", false);
        gp.touchPad = make("touchPad", false);
        SceneObject& minimap = make("map", true);
        minimap.AddComponent<platform::Minimap>();
        gp.map = minimap;
        SceneObject& controls = make("controlBt", true);
        for (const char* name : {"Gas", "Brake", "Right", "Left", "ChangeCameraButton", "Respawn"}) make(name, true, &controls);
        gp.controlBt = controls;
        gp.carSwitchButton = make("ChangeControllesToCar", true);
        // Hidden by zero scale while its active flag is on, so Active() returns true for it and
        // ScaleX() tells whether it shows.
        gp.carSwitchButton->transform().SetLocalScale(platform::Vec3(0));
        gp.lifterIndicationCollider = make("lifterIndicationCollider", false);
        gp.lifterIndicationCollider2 = make("lifterIndicationCollider2", false);
        gp.lifterIndicationCollider3 = make("lifterIndicationCollider3", false);
        gp.heliUI = make("heliUI", false);
        SceneObject& sliderObject = make("lifterSlider", true);
        gp.slider = sliderObject.AddComponent<platform::Slider>();
        sliderObject.AddComponent<brevlo::LifterSliderControl>();
        gp.lifterSlider = sliderObject;

        gp.truck = Vehicle(make("truck", true));
        gp.heli = Vehicle(make("heli", true));
        SceneObject& dummyTruck = make("dummyTruck", true);
        // A turn that no level in the set-up table asks of the truck, so a truck the set-up failed
        // to turn is caught by the rotation check.
        dummyTruck.transform().SetRotation(platform::EulerDegrees(0, 33, 0));
        SceneObject& truckCars = make("Cars", true, &dummyTruck);
        for (int i = 0; i < 5; ++i) make("model" + std::to_string(i + 1), false, &truckCars);
        make("RotateCam", false, &dummyTruck);
        gp.lifterAnimator = dummyTruck.AddComponent<platform::Animator>();
        gp.dummyTruck = dummyTruck;
        gp.dummyHeli = make("dummyHeli", true);
        SceneObject& spot = make("parkingPoint", true);
        spot.SetTag("Finish");
        spot.AddComponent<platform::BoxCollider>().SetTrigger(true);
        gp.parkingPoint = spot;
        gp.water = make("water", true);
        gp.rain = make("rain", false);
        gp.normalLight = make("normalLight", true);
        gp.rainLight = make("rainLight", false);

        SceneObject& bar = make("parkingBar", false);
        bar.AddComponent<platform::Image>();
        SceneObject& frame = make("frame", true, &bar);
        SceneObject& inner = make("inner", true, &frame);
        inner.AddComponent<platform::Image>();
        auto& parking = bar.AddComponent<brevlo::ParkingBar>();
        parking.speed = 0.5f;
        parking.inner = inner;
        gp.parkingBar = bar;

        gp.storyPanel = make("storyPanel", false);
        gp.storyPanel1 = make("storyPanel1", false);
        gp.pausePanel = make("pausePanel", false);
        gp.gameOverPanel = make("gameOverPanel", false);
        gp.timeOverPanel = make("timeOverPanel", false);
        SceneObject& complete = make("levelCompletePanel", false);
        make("Complete", true, &complete);
        make("Well", false, &complete);
        gp.levelCompletePanel = complete;
        gp.gameCompletePanel = make("gameCompletePanel", false);

        SceneObject& timebg = make("Timebg", false);
        SceneObject& label = make("timerText", true, &timebg);
        auto& timer = timebg.AddComponent<brevlo::Timer>();
        timer.timerText = label.AddComponent<platform::Text>();
        gp.timerScript = timer;
        gp.Timebg = timebg;
        gp.pause = make("Pause", false);

        for (int i = 0; i < 10; ++i) gp.levelHurdles.emplace_back(make("levelHurdles" + std::to_string(i), true));
        for (int i = 0; i < 5; ++i) {
            SceneObject& car = Vehicle(make("cars" + std::to_string(i), false));
            // Both look components start disabled, so one that is found enabled was switched on by
            // the code under test.
            car.AddComponent<brevlo::SpecsModel1>().SetEnabled(false);
            car.AddComponent<brevlo::SpecsModel2>().SetEnabled(false);
            gp.cars.emplace_back(car);
        }
        for (int i = 0; i < 8; ++i) {
            SceneObject& deck = make("dummyLifterCars" + std::to_string(i), false);
            // Cars on a deck count from 1 and decks from 0: car 4, the object cars3, is deck7car4
            // on the last deck. All forty start hidden.
            for (int c = 0; c < 5; ++c) make("deck" + std::to_string(i) + "car" + std::to_string(c + 1), false, &deck);
            gp.dummyLifterCars.emplace_back(deck);
        }
        for (int i = 0; i < 8; ++i) {
            SceneObject& point = make("lifterPoints" + std::to_string(i), false);
            point.SetTag("LifterPoint");
            gp.lifterPoints.emplace_back(point);
        }
        for (int i = 0; i < 2; ++i) gp.clselvel.emplace_back(make("clselvel" + std::to_string(i), true));
        gp.rainSky = stormSky;

        SceneObject& fade = make("fadeScript", true);
        fade.AddComponent<platform::CanvasGroup>();
        gp.fadeScript = fade.AddComponent<brevlo::FadeInOut>();

        for (const char* name : {"TypingSound", "TimeAlert", "LifterSound"}) {
            auto& source = make(name, true).AddComponent<platform::AudioSource>();
            // Off, so a sound found playing was started by a component. Looping then keeps it
            // going past the end of the clip.
            source.playOnAwake = false;
            source.loop = true;
            source.clip = clip;
        }
        return gp;
    }

    // Gives the truck, the helicopter and the five cars the parts they share, and returns the same
    // object so that the call can wrap make(). The RotateCam child has the same name on all of
    // them and on dummyTruck, so Obj() cannot pick out a particular one.
    SceneObject& Vehicle(SceneObject& vehicle) {
        vehicle.AddComponent<platform::Rigidbody>(1200.0f);
        vehicle.AddComponent<platform::VehicleController>();
        vehicle.AddComponent<brevlo::CollisionScript>();
        make_child(vehicle, "RotateCam");
        return vehicle;
    }
    void make_child(SceneObject& parent, const char* name) { world.CreateObject(name, &parent).SetActive(false); }

    // BeginFrame() comes first so that the queued keys set after it count as pressed in this
    // frame. The queue is then emptied, so a key is sent once. Escape is let go at the end, so the
    // next PressKey() for it is a new press.
    void Frame(float dt = kFrame) {
        platform::Input::State().BeginFrame();
        for (platform::Key key : pendingKeys) platform::Input::State().SetKey(key, true);
        pendingKeys.clear();
        world.RunFrame(dt);
        platform::Input::State().SetKey(platform::Key::Escape, false);
    }
    void StartScene() { Frame(0); }
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }
    // Frames of 1/60 s for about `seconds` of game time.
    void Run(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    // Takes effect in the next Frame(), not at once; keys queued together go down in the same
    // frame.
    void PressKey(platform::Key key) { pendingKeys.push_back(key); }

    // Builds level `level` and dismisses its mission panel, as the player would.
    brevlo::Tovo03GamePlay& Play(int level, int car = 1) {
        // Both slots keep Build()'s default of car 1, so the car argument picks the player only on
        // levels that use the chosen car. Level 6 takes its player from slot 2 and so gets cars0
        // whatever is passed.
        auto& gp = Build(level, car);
        StartScene();
        // These two levels open storyPanel1 and begin in lifter mode, so their panel is dismissed
        // through a method of its own.
        if (level == 2 || level == 4) gp.StartLevel1();
        else gp.StartLevel();
        return gp;
    }

    // Hidden objects are found as well, which the checks for hidden ones rely on. The name has to
    // exist, since the caller receives a reference.
    SceneObject& Obj(std::string_view name) {
        SceneObject* o = world.FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Reads the object's own flag and not its parents': as built, Complete is active although
    // levelCompletePanel around it is hidden.
    bool Active(std::string_view name) { return Obj(name).activeSelf(); }
    float ScaleX(std::string_view name) { return Obj(name).transform().localScale().x; }
    platform::Rigidbody& Body(std::string_view name) { return *Obj(name).GetComponent<platform::Rigidbody>(); }
    platform::AudioSource& Sound(std::string_view name) { return *Obj(name).GetComponent<platform::AudioSource>(); }
    brevlo::Timer& timer() { return *Obj("Timebg").GetComponent<brevlo::Timer>(); }
    brevlo::ParkingBar& bar() { return *Obj("parkingBar").GetComponent<brevlo::ParkingBar>(); }
    Manager& flags() { return Manager::Instance(); }
    bool CanControl(std::string_view vehicle) { return Obj(vehicle).GetComponent<platform::VehicleController>()->canControl; }
    // No target gives an empty name, so a comparison fails with a readable message instead of
    // following a null pointer.
    std::string MinimapTarget() {
        SceneObject* target = Obj("map").GetComponent<platform::Minimap>()->trackedTarget();
        return target ? target->name() : std::string();
    }

    // Whole names are compared, so counting Level_Started_1 does not pick up Level_Started_10.
    int Count(std::string_view event) const {
        int n = 0;
        for (const std::string& e : analytics.events()) n += e == event;
        return n;
    }

    // A trigger or body of the given tag to touch.
    platform::Collider& Tagged(const std::string& tag) {
        // Each call adds another volume, even for a tag used before, and the test's world keeps
        // it.
        SceneObject& o = world.CreateObject(tag + "Volume");
        o.SetTag(tag);
        auto& box = o.AddComponent<platform::BoxCollider>();
        box.SetTrigger(true);
        return box;
    }
    brevlo::CollisionScript& Script(std::string_view vehicle) { return *Obj(vehicle).GetComponent<brevlo::CollisionScript>(); }
    // Calls the collision handler directly, so no physics step or real contact is needed. The
    // volume just supplies the collider and tagged object that the handler receives.
    void Collide(std::string_view vehicle, const std::string& tag) {
        platform::Collider& other = Tagged(tag);
        platform::Collision hit{other, other.gameObject(), nullptr, {}, {0, 1, 0}, 5.0f};
        Script(vehicle).OnCollisionEnter(hit);
    }

    RecordingStore store;
    platform::MemoryAnalytics analytics;
    platform::RecordingHaptics haptics;
    std::shared_ptr<platform::Material> fairSky = platform::Material::Create(platform::ShaderKind::Sky);
    std::shared_ptr<platform::Material> stormSky = platform::Material::Create(platform::ShaderKind::Sky);
    platform::ClipPtr clip =
        std::make_shared<platform::AudioClip>("tone", 1, std::vector<float>(platform::AudioClip::kSampleRate * 30, 0.0f));
    std::vector<platform::Key> pendingKeys;
    // Declared after the doubles, the skies and the clip. Members are destroyed in reverse order,
    // so the scene goes first, while the things its objects refer to still exist.
    platform::World world;
    // Points at a component that belongs to the world; null until BuildScene() has run.
    brevlo::Tovo03GamePlay* director = nullptr;
};

}  // namespace leveltest
