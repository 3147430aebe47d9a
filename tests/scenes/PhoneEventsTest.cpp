// What a phone sends the game, through SDL's own event queue into the real game loop:
// the app going to the background and coming back, the system ending it, low memory,
// the back key, and several fingers on the driving controls at once. Each test runs
// Engine::Run on the gameplay scene in this process (headless, real time) with a
// driver object that survives scene loads and acts from its Update, one step at a time.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/store/SqliteFile.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/TempDir.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/vehicle/OnScreenPedal.h"
#include "platform/vehicle/VehicleCamera.h"
#include "progress/Manager.h"
#include "scenes/SceneList.h"

namespace {

using namespace platform;

// A step returns true once it is done; the next one starts on the following frame.
using Step = std::function<bool()>;

class StepDriver final : public Component {
public:
    static constexpr int kFramesPerStep = 600;  // 10 s of play before a step counts as stuck

    std::vector<Step> steps;

    void Update() override {
        if (next == steps.size()) {
            Application::Quit();
            return;
        }
        if (steps[next]()) {
            ++next;
            stepFrames_ = 0;
        } else if (++stepFrames_ > kFramesPerStep) {
            ADD_FAILURE() << "step " << next << " never finished";
            Application::Quit();
        }
    }

private:
    size_t next = 0;
    int stepFrames_ = 0;
};

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void PushApp(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    Push(e);
}

void PushKey(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    Push(e);
}

// A finger at a point in screen pixels; SDL gives touch positions in 0..1.
void PushFinger(Uint32 type, SDL_FingerID finger, Vec2 px) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = px.x / static_cast<float>(Screen::width());
    e.tfinger.y = px.y / static_cast<float>(Screen::height());
    e.tfinger.pressure = 1;
    Push(e);
}

SceneObject* Active(std::string_view name) { return World::Current().Find(name); }

Vec2 PointOf(std::string_view name) {
    SceneObject* o = Active(name);
    EXPECT_NE(o, nullptr) << name;
    const std::optional<Vec2> at = o ? EventSystem::ScreenPointOf(*o) : std::nullopt;
    EXPECT_TRUE(at.has_value()) << name;
    return at.value_or(Vec2{-1, -1});
}

OnScreenPedal& Pedal(std::string_view name) { return *Active(name)->GetComponent<OnScreenPedal>(); }

bool Paused() { return brevlo::Manager::Instance().pause && Time::timeScale() == 0 && Active("pausePanel"); }

// Waits the given number of frames.
Step Frames(int n) {
    return [n, left = n]() mutable { return --left <= 0; };
}

Step Do(std::function<void()> action) {
    return [action = std::move(action)] {
        action();
        return true;
    };
}

class PhoneEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // Level 1, as the level selection leaves it.
        SqliteStore::OpenResult seeded = SqliteStore::Open(dir.Path());
        ASSERT_EQ(seeded.status, SqliteStore::OpenStatus::Opened);
        seeded.store->SetInt("LevelLock", 1);
        seeded.store->SetInt("CurrentLevel", 1);
        seeded.store->SetInt("CurrentCar", 1);
    }
    void TearDown() override {
        Application::ResetQuit();
        Log::SetQuiet(false);
    }

    // The steps that take the level from its mission panel to play, by finger.
    static std::vector<Step> StartLevel() {
        return {
            [] { return Active("StartLevel") != nullptr; },
            Frames(30),
            Do([] { PushFinger(SDL_FINGERDOWN, 7, PointOf("StartLevel")); }),
            Do([] { PushFinger(SDL_FINGERUP, 7, PointOf("StartLevel")); }),
            [] { return Active("controlBt") && !Active("storyPanel"); },
        };
    }

    // Runs the game on the gameplay scene until the steps end it; returns Run's exit code.
    int Play(std::vector<Step> steps) {
        Options options;
        options.display = DisplayMode::Headless;
        options.dataDir = dir.Path();
        options.scene = "TovoGamePlay";
        options.clock = "2024-03-01T12:00:00Z";
        Engine engine(options);
        return engine.Run([&](SceneManager& scenes) {
            brevlo::RegisterScenes(scenes);
            SceneObject& o = engine.world().CreateObject("PhoneEventsDriver");
            engine.world().DontDestroyOnLoad(o);
            o.AddComponent<StepDriver>().steps = std::move(steps);
        });
    }

    TempDir dir;
};

// The saved value of an int key as a separate process reads it from the disk while the
// game holds the store open, or -1 when it is not there.
int ReadByAnotherProcess(const std::filesystem::path& dataDir, const std::string& key) {
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 255;
        try {
            SqliteFile file(dataDir / "progress.db");
            const std::string value = file.Query("SELECT int_value FROM prefs WHERE key = '" + key + "'");
            code = value == "<none>" ? 254 : std::stoi(value);
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
    const int code = WEXITSTATUS(status);
    return code == 254 || code == 255 ? -1 : code;
}

TEST_F(PhoneEvents, BackgroundPausesAndCommitsAtOnceForegroundStaysTerminateEndsCleanly) {
    int listener = 0;
    int framesAfterTerminate = 0;
    std::vector<Step> steps = StartLevel();
    const std::vector<Step> rest = {
        Do([&] {
            EXPECT_FALSE(Paused());
            // What a pause saves: on a phone the frame's own commit may never come.
            listener = Application::AddPauseListener([](bool paused) {
                if (paused) Prefs::SetInt("SavedOnPause", 42);
            });
            PushApp(SDL_APP_WILLENTERBACKGROUND);
        }),
        // The event was handled in this frame's event phase; the frame's end, where
        // the store commits on its own, has not come yet.
        Do([&] {
            EXPECT_TRUE(Paused());
            EXPECT_EQ(ReadByAnotherProcess(dir.Path(), "SavedOnPause"), 42);
            PushApp(SDL_APP_DIDENTERFOREGROUND);
        }),
        Frames(30),
        Do([] {
            EXPECT_TRUE(Paused()) << "back from the background, the player resumes";
            PushFinger(SDL_FINGERDOWN, 3, PointOf("Resume"));
            PushFinger(SDL_FINGERUP, 3, PointOf("Resume"));
        }),
        Frames(2),
        // Android's back key is Escape: it pauses the drive and, on the pause panel,
        // resumes it.
        Do([] {
            EXPECT_FALSE(Paused());
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
            PushKey(SDL_KEYUP, SDL_SCANCODE_AC_BACK);
        }),
        Frames(2),
        Do([] {
            EXPECT_TRUE(Paused());
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
            PushKey(SDL_KEYUP, SDL_SCANCODE_AC_BACK);
        }),
        Frames(2),
        Do([] {
            EXPECT_FALSE(Paused());
            PushApp(SDL_APP_LOWMEMORY);
        }),
        Frames(1),
        Do([&] {
            EXPECT_TRUE(Log::Contains("low memory: let go of"));
            Prefs::SetInt("WrittenBeforeTheEnd", 7);
            PushApp(SDL_APP_TERMINATING);
        }),
        // Never done: counts the frames the game still runs.
        [&] {
            ++framesAfterTerminate;
            return false;
        },
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    EXPECT_EQ(Play(std::move(steps)), 0);
    Application::RemoveListener(listener);

    EXPECT_TRUE(Log::Contains("the system is ending the app"));
    EXPECT_EQ(framesAfterTerminate, 1) << "the frame that heard it is the last";
    // The store is closed and its lock let go: the next start finds everything.
    SqliteStore::OpenResult reopened = SqliteStore::Open(dir.Path());
    ASSERT_EQ(reopened.status, SqliteStore::OpenStatus::Opened);
    EXPECT_EQ(reopened.store->GetInt("SavedOnPause"), 42);
    EXPECT_EQ(reopened.store->GetInt("WrittenBeforeTheEnd"), 7);
}

TEST_F(PhoneEvents, ThreeFingersDriveSteerAndTapTheCameraAndASlideOffLetsGoOfGas) {
    const Vec2 aside{640, 420};  // the road ahead: no control there
    int view = -1;
    auto viewIndex = [] { return Active("mCam")->GetComponent<VehicleCamera>()->viewIndex; };
    std::vector<Step> steps = StartLevel();
    const std::vector<Step> rest = {
        // A thumb on Gas, the other on Right.
        Do([] {
            PushFinger(SDL_FINGERDOWN, 11, PointOf("Gas"));
            PushFinger(SDL_FINGERDOWN, 12, PointOf("Right"));
        }),
        Frames(30),
        // Both held at full; a third finger taps the camera button meanwhile.
        Do([&] {
            EXPECT_TRUE(Pedal("Gas").pressing);
            EXPECT_EQ(Pedal("Gas").input, 1);
            EXPECT_TRUE(Pedal("Right").pressing);
            EXPECT_EQ(Pedal("Right").input, 1);
            EXPECT_EQ(Input::touchCount(), 2);
            view = viewIndex();
            PushFinger(SDL_FINGERDOWN, 13, PointOf("ChangeCameraButton"));
            PushFinger(SDL_FINGERUP, 13, PointOf("ChangeCameraButton"));
        }),
        Frames(2),
        // One click, and the pedals never noticed. Then the third finger presses the
        // camera button again but slides away before lifting: no click.
        Do([&] {
            EXPECT_NE(viewIndex(), view);
            view = viewIndex();
            EXPECT_TRUE(Pedal("Gas").pressing);
            EXPECT_TRUE(Pedal("Right").pressing);
            PushFinger(SDL_FINGERDOWN, 14, PointOf("ChangeCameraButton"));
            PushFinger(SDL_FINGERMOTION, 14, aside);
            PushFinger(SDL_FINGERUP, 14, aside);
        }),
        Frames(2),
        // The gas thumb slides off its pedal onto the road.
        Do([&] {
            EXPECT_EQ(viewIndex(), view) << "lifted outside the button";
            PushFinger(SDL_FINGERMOTION, 11, aside);
        }),
        Frames(30),
        Do([] {
            EXPECT_FALSE(Pedal("Gas").pressing);
            EXPECT_EQ(Pedal("Gas").input, 0);
            EXPECT_TRUE(Pedal("Right").pressing) << "the steering thumb holds on";
            EXPECT_EQ(Input::touchCount(), 2) << "the finger is still down, just not on Gas";
            // Back onto the pedal, and Gas holds again.
            PushFinger(SDL_FINGERMOTION, 11, PointOf("Gas"));
        }),
        Frames(2),
        Do([] {
            EXPECT_TRUE(Pedal("Gas").pressing);
            PushFinger(SDL_FINGERUP, 11, PointOf("Gas"));
            PushFinger(SDL_FINGERUP, 12, PointOf("Right"));
        }),
        Frames(2),
        Do([] {
            EXPECT_FALSE(Pedal("Gas").pressing);
            EXPECT_FALSE(Pedal("Right").pressing);
            EXPECT_EQ(Input::touchCount(), 0);
        }),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    EXPECT_EQ(Play(std::move(steps)), 0);
}

// A controller paired with the phone (or plugged into the desktop) is found as soon as
// it connects and drives with its trigger; SDL's virtual controller stands in for it.
TEST_F(PhoneEvents, AGamepadConnectedDuringPlayIsReadAndItsRemovalNoticed) {
    SDL_Joystick* pad = nullptr;
    int index = -1;
    std::vector<Step> steps = StartLevel();
    const std::vector<Step> rest = {
        Do([&] {
            EXPECT_FALSE(Input::gamepadConnected());
            index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                        SDL_CONTROLLER_BUTTON_MAX, 0);
            ASSERT_GE(index, 0) << SDL_GetError();
            pad = SDL_JoystickOpen(index);
            ASSERT_NE(pad, nullptr) << SDL_GetError();
        }),
        [] { return Input::gamepadConnected(); },
        Do([&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX); }),
        [] { return Input::GetGamepadAxis(GamepadAxis::RightTrigger) == 1; },
        Do([&] {
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(index);
        }),
        [] { return !Input::gamepadConnected(); },
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    EXPECT_EQ(Play(std::move(steps)), 0);
}

}  // namespace
