#include "platform/app/Engine.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/app/AndroidShare.h"
#include "platform/app/Application.h"
#include "platform/app/ClipboardShare.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/app/SdlUrlOpener.h"
#include "platform/app/Settings.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/Log.h"
#include "platform/services/Services.h"
#include "platform/services/WallClock.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsTable.h"
#include "platform/store/SqliteStore.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/input/SdlInput.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Font.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"


namespace platform {
namespace {

constexpr float kReadOnlyNoticeSeconds = 10.0f;

// A termination signal ends the loop after the current frame, so its writes commit.
volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void OnStopSignal(int) { gStopSignal = 1; }

std::filesystem::path DefaultDataDir() {
    if (char* pref = SDL_GetPrefPath("Brevlo", "Brevlo")) {
        std::filesystem::path path(pref);
        SDL_free(pref);
        return path;
    }
    if (const char* home = std::getenv("HOME")) return std::filesystem::path(home) / ".local/share/Brevlo/Brevlo";
    return std::filesystem::temp_directory_path() / "brevlo";
}

// A scenario killed outright (SIGKILL, a crash) cannot remove its scratch folder; a later
// run clears those over an hour old that no running game holds.
void SweepStaleScratchDirs(const std::filesystem::path& temp) {
    namespace fs = std::filesystem;
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp, ec)) {
        std::error_code entryError;
        if (!entry.path().filename().string().starts_with("brevlo-scenario-") || !entry.is_directory(entryError) ||
            entry.last_write_time(entryError) > hourAgo || entryError || SqliteStore::InUse(entry.path()))
            continue;
        fs::remove_all(entry.path(), entryError);
    }
}

// A fresh folder for a scenario run, so a script never touches a player's saves.
std::filesystem::path MakeScratchDir() {
    SweepStaleScratchDirs(std::filesystem::temp_directory_path());
    std::string pattern = (std::filesystem::temp_directory_path() / "brevlo-scenario-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) return made;
    return std::filesystem::temp_directory_path() / "brevlo-scenario";
}

// A scenario must never start a browser or touch the desktop's clipboard. These answer
// as a desktop without a store app would (market addresses find no handler) and log
// what they were asked, so a script can expect it.
class ScenarioUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override {
        const std::string address(url);
        if (!IsAllowed(address)) {
            Log::Error("not opening " + address + ": only http, https and market addresses are opened");
            return false;
        }
        if (address.rfind("market://", 0) == 0) {
            Log::Info("nothing on this device opens " + address);
            return false;
        }
        Log::Info("opened " + address);
        return true;
    }
};

class ScenarioShare final : public ShareService {
public:
    void ShareText(std::string_view text) override {
        Log::Info("share: copied the share text to the clipboard: " + std::string(text));
    }
    bool copiesToClipboard() const override { return true; }
};

// What a finished worker thread freed stays resident in glibc's arena for that thread,
// where no later allocation of the game thread would reuse it; handing it back keeps
// start-up's helper from raising the game's peak memory.
void ReturnThreadHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

struct Engine::Impl : public ScenarioActions {
    explicit Impl(Options o) : options(std::move(o)) {}

    Options options;
    World world_;
    std::filesystem::path dataDir;
    bool scratchData = false;

    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<SettingsTable> settings;
    std::unique_ptr<JsonlAnalytics> jsonl;
    std::unique_ptr<MemoryAnalytics> analytics;
    std::unique_ptr<FakeClock> fakeClock;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<ShareService> share;
    EventSystem events;
    std::unique_ptr<SdlInput> sdlInput;
    PhysicsWorld physics;
    Mixer mixer;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<GraphicsDevice> gfx;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<ScenarioRunner> runner;
    int screenshotCount = 0;
    bool sdlEvents = false;  // SDL's event queue is up (in every mode, headless too)
    bool gamepads = false;   // SDL's game controller subsystem is up
    // Seconds of real time the "saves are read-only" notice still shows; 0 when saving works.
    float readOnlyNoticeSeconds = 0;

    // --- ScenarioActions ---
    World& world() override { return world_; }

    std::string PointerAt(SceneObject& target, std::optional<Vec2>& at) {
        at = events.ScreenPointOf(target);
        if (!at) return target.name() + " has no place on screen";
        if (!target.activeInHierarchy()) return target.name() + " is not active";
        return {};
    }
    std::string PointerDown(SceneObject& target, int id) override {
        std::optional<Vec2> at;
        if (std::string e = PointerAt(target, at); !e.empty()) return e;
        events.PointerDown(id, *at);
        return {};
    }
    std::string PointerUp(SceneObject& target, int id) override {
        std::optional<Vec2> at = events.ScreenPointOf(target);
        events.PointerUp(id, at.value_or(Vec2{-1, -1}));
        return {};
    }
    std::string Slide(SceneObject& target, float value, int id) override {
        Slider* slider = target.GetComponent<Slider>();
        if (!slider) return target.name() + " is not a slider";
        const std::optional<Vec2> at = slider->ScreenPointOfValue(value);
        if (!at) return target.name() + " has no place on screen";
        events.PointerDown(id, *at);
        events.PointerMove(id, *at);
        return {};
    }
    std::string Drag(SceneObject& target, Vec2 delta, int id) override {
        std::optional<Vec2> at;
        if (std::string e = PointerAt(target, at); !e.empty()) return e;
        events.PointerDown(id, *at);
        events.PointerMove(id, *at + delta);
        events.PointerUp(id, *at + delta);
        return {};
    }
    std::string PointerMove(SceneObject& target, int id) override {
        std::optional<Vec2> at;
        if (std::string e = PointerAt(target, at); !e.empty()) return e;
        events.PointerMove(id, *at);
        return {};
    }
    std::string Teleport(SceneObject& target, Vec3 position, float yaw) override {
        const Quat rotation = EulerDegrees(0, yaw, 0);
        if (Rigidbody* body = target.GetComponent<Rigidbody>()) {
            body->Teleport(position, rotation);
        } else {
            target.transform().SetPosition(position);
            target.transform().SetRotation(rotation);
        }
        return {};
    }
    std::string Screenshot(const std::filesystem::path& file) override {
        if (!gfx) return "screenshot needs --offscreen or a window";
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (!renderer->Screenshot(file.string())) return "cannot write " + file.string();
        Log::Info("screenshot " + file.string());
        return {};
    }
    void ShiftClock(Ticks delta) override {
        if (fakeClock) {
            fakeClock->Advance(delta);
        } else {
            Log::Error("scenario: clock shifts need --clock");
        }
    }
    bool HasEvent(std::string_view name) override { return analytics && analytics->Has(name); }
    void SetKey(Key key, bool down) override { scriptedKeys.emplace_back(key, down); }
    // Keys a scenario pressed or let go, fed after the next frame's input reset.
    std::vector<std::pair<Key, bool>> scriptedKeys;

    void ShowReadOnlyNotice(float dt);
    int Setup();
    int OpenDevices();
    void PollPlatformEvents();
    void ReleaseMemory();
    void OpenInput();
    // The frame's writes to the saved progress and to the settings, to disk.
    void CommitSaves() {
        store->Commit();
        Settings::Commit();
    }
    void Render();
    void Frame(float dt);
    void Teardown();
};

Engine::Engine(Options options) : impl_(std::make_unique<Impl>(std::move(options))) { impl_->world_.MakeCurrent(); }

Engine::~Engine() { impl_->Teardown(); }

World& Engine::world() { return impl_->world_; }

void Engine::Impl::ShowReadOnlyNotice(float dt) {
    if (readOnlyNoticeSeconds <= 0) return;
    readOnlyNoticeSeconds -= dt;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const GUIStyle style{.alignment = TextAnchor::LowerCenter, .fontSize = 18, .textColor = Color{1.0f, 0.9f, 0.45f, 1.0f}};
    GUI::Label(Rect{0, h * 0.80f, w, h * 0.12f}, "The save folder is read-only: this session's progress will not be kept",
               style);
}

int Engine::Impl::Setup() {
    if (options.dataDir) {
        dataDir = *options.dataDir;
    } else if (options.script) {
        dataDir = MakeScratchDir();
        scratchData = true;
    } else {
        dataDir = DefaultDataDir();
    }
    // Nothing is written anywhere until the folder is known to be one: a file or a folder
    // that cannot be made would otherwise leave the log in the current folder.
    std::error_code ec;
    if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
        std::fprintf(stderr, "brevlo: the data folder %s is a file, not a folder\n", dataDir.c_str());
        return 2;
    }
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir, ec)) {
        std::fprintf(stderr, "brevlo: the data folder %s cannot be made: %s\n", dataDir.c_str(),
                     ec ? ec.message().c_str() : "it is not a folder");
        return 2;
    }
    Log::OpenFile(dataDir);
    Application::SetDataPath(dataDir);
    Font::SetCacheDir(dataDir);
    Application::SetDemoMode(options.demo);

    auto opened = SqliteStore::Open(dataDir);
    switch (opened.status) {
        case SqliteStore::OpenStatus::Opened: {
            std::string error;  // already logged; the settings then last this run only
            settings = SettingsTable::Open(opened.store->DatabasePath(), error, opened.store->readOnly());
            // The log already says why; the player gets a few seconds of plain warning.
            if (opened.store->readOnly()) readOnlyNoticeSeconds = kReadOnlyNoticeSeconds;
            store = std::move(opened.store);
            break;
        }
        case SqliteStore::OpenStatus::Locked:
            std::fprintf(stderr, "Brevlo is already running with the saves in %s; close it first.\n",
                         dataDir.c_str());
            return 3;
        case SqliteStore::OpenStatus::Failed:
            // Play goes on; progress of this run stays in memory only.
            Log::Error("saved progress cannot be opened; this run's progress will not be kept");
            store = std::make_unique<MemoryStore>();
            break;
    }
    Prefs::Install(store.get());
    Settings::Install(settings.get());

    if (options.script) {
        urlOpener = std::make_unique<ScenarioUrlOpener>();
        share = std::make_unique<ScenarioShare>();
    } else {
        urlOpener = std::make_unique<SdlUrlOpener>();
#ifdef __ANDROID__
        share = std::make_unique<AndroidShare>();
#else
        share = std::make_unique<ClipboardShare>();
#endif
    }
    UrlOpener::SetCurrent(urlOpener.get());
    ShareService::SetCurrent(share.get());

    jsonl = std::make_unique<JsonlAnalytics>(dataDir / "analytics.jsonl");
    analytics = std::make_unique<MemoryAnalytics>(jsonl.get());
    AnalyticsClient::SetCurrent(analytics.get());

    if (options.clock) {
        fakeClock = std::make_unique<FakeClock>(*ParseIsoInstant(*options.clock));
        WallClock::SetCurrent(fakeClock.get());
    }
    Screen::SetSize(options.width, options.height);
    physics.MakeCurrent();
    Mixer::SetCurrent(&mixer);
    return OpenDevices();
}

void Engine::Impl::OpenInput() {
    sdlInput = std::make_unique<SdlInput>(Input::State(), events);
    sdlInput->SetWindowSize(options.width, options.height);
    sdlInput->SetDrawableSize(Screen::width(), Screen::height());
    // Without its subsystem SDL reports no controller at all, plugged in or not.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        gamepads = true;
        sdlInput->OpenConnectedGamepads();
    } else {
        Log::Error(std::string("gamepads unavailable: ") + SDL_GetError());
    }
}

int Engine::Impl::OpenDevices() {
    // Android's back key comes to the game as AC_BACK instead of closing the activity,
    // and a phone holds the game in landscape, either way up.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (options.display == DisplayMode::Headless) {
        audio = std::make_unique<AudioDevice>(mixer, AudioDevice::Options{.headless = true});
        // The event queue alone, so keys, fingers and the app's lifecycle reach a
        // headless game as they reach a windowed one.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
            sdlEvents = true;
            OpenInput();
        } else {
            Log::Error(std::string("no event queue: ") + SDL_GetError());
        }
        return 0;
    }
    GraphicsDeviceOptions g;
    g.width = options.width;
    g.height = options.height;
    g.offscreen = options.display == DisplayMode::Offscreen;
    g.fullscreen = options.fullscreen;
    g.gles = options.gles;
    // A scenario's frames are simulated: waiting for vsync would only slow it down.
    g.vsync = !options.script;
    std::string error;
    gfx = GraphicsDevice::Create(g, &error);
    if (!gfx) {
        if (options.display == DisplayMode::Window) {
            std::fprintf(stderr,
                         "brevlo: cannot open a window (%s). Without a display, run with --offscreen "
                         "(renders without one) or --headless (no rendering).\n",
                         error.c_str());
        } else {
            std::fprintf(stderr, "brevlo: cannot render offscreen (%s); try --headless.\n", error.c_str());
        }
        return 2;
    }
    Log::Info("graphics: " + gfx->rendererName());
    Screen::SetSize(gfx->width(), gfx->height());
    renderer = std::make_unique<Renderer>(*gfx);
    sdlEvents = true;
    OpenInput();
    audio = std::make_unique<AudioDevice>(mixer);
    // Every sound is made in code; making them on a second thread keeps the first menu
    // from waiting for the music.
    SoundSynth::PreloadInBackground();
    return 0;
}

void Engine::Impl::PollPlatformEvents() {
    if (!sdlEvents) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(); break;
            // A phone's lifecycle. On Android the poll after WILLENTERBACKGROUND blocks
            // until the player comes back, and the system may kill a background app
            // without another word: whatever the pause wrote must reach the disk here,
            // not at the end of a frame that may never finish.
            case SDL_APP_WILLENTERBACKGROUND:
                Application::NotifyPause(true);
                CommitSaves();
                break;
            // The game stays paused: the player resumes from the pause panel.
            case SDL_APP_DIDENTERFOREGROUND: Application::NotifyPause(false); break;
            case SDL_APP_TERMINATING:
                Log::Info("the system is ending the app");
                CommitSaves();
                Application::Quit();
                break;
            case SDL_APP_LOWMEMORY: ReleaseMemory(); break;
            case SDL_WINDOWEVENT:
                if (!gfx) break;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    gfx->RefreshSize();
                    Screen::SetSize(gfx->width(), gfx->height());
                    sdlInput->SetWindowSize(e.window.data1, e.window.data2);
                    sdlInput->SetDrawableSize(gfx->width(), gfx->height());
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    Application::NotifyFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    Application::NotifyFocus(true);
                }
                break;
            case SDL_KEYDOWN:
                if (!gfx || e.key.repeat) break;
                if (e.key.keysym.scancode == SDL_SCANCODE_F11) gfx->ToggleFullscreen();
                if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
                    const auto file = dataDir / ("screenshot-" + std::to_string(++screenshotCount) + ".png");
                    Screenshot(file);
                }
                break;
            default: break;
        }
        sdlInput->HandleEvent(&e);
    }
}

void Engine::Impl::ReleaseMemory() {
    const SoundSynth::Released clips = SoundSynth::ReleaseUnused();
    const size_t heap = GraphicsDevice::ReturnKeptMemory();
    Log::Info("low memory: let go of " + std::to_string(clips.clips) + (clips.clips == 1 ? " sound" : " sounds") +
              " nothing plays (" +
              std::to_string(clips.bytes >> 10) + " KiB, made again when next wanted) and returned " +
              std::to_string(heap >> 10) + " KiB of freed heap to the system");
}

void Engine::Impl::Render() {
    if (!renderer) return;
    renderer->Render(world_);
    gfx->Present();
}

void Engine::Impl::Frame(float dt) {
    world_.MakeCurrent();
    // Each capture fits std::function's own buffer, so building the steps allocates nothing.
    const World::FrameSteps steps{
        .input =
            [this, dt] {
                if (fakeClock) fakeClock->Advance(static_cast<Ticks>(static_cast<double>(dt) * kTicksPerSecond));
                Input::State().BeginFrame();
                for (const auto& [key, down] : scriptedKeys) Input::State().SetKey(key, down);
                scriptedKeys.clear();
                PollPlatformEvents();
                events.Process(world_);
            },
        // Fixed steps, each followed by its trigger and collision callbacks.
        .physics = [this] { physics.Step(world_, world_.time().delta); },
        .draw =
            [this, dt] {
                GUI::Clear();
                world_.RunOnGUI();
                ShowReadOnlyNotice(dt);
                Render();
                if (audio) audio->Update(dt);
            },
        .commit = [this] { CommitSaves(); },
    };
    world_.RunFrame(dt, steps);
}

void Engine::Impl::Teardown() {
    world_.sequences().StopAll();
    // The scene goes before the devices its components talk to.
    world_.UnloadSceneObjects(world_.activeScene());
    world_.UnloadSceneObjects(World::kPersistentScene);
    if (store) CommitSaves();
    audio.reset();
    Mixer::SetCurrent(nullptr);
    sdlInput.reset();
    if (gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gamepads = false;
    renderer.reset();
    if (sdlEvents && !gfx) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    sdlEvents = false;
    gfx.reset();
    Prefs::Install(nullptr);
    Settings::Install(nullptr);
    settings.reset();
    AnalyticsClient::SetCurrent(nullptr);
    UrlOpener::SetCurrent(nullptr);
    ShareService::SetCurrent(nullptr);
    WallClock::SetCurrent(nullptr);
    Log::CloseFile();
    if (scratchData) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
}

void Engine::Frame(float dt) { impl_->Frame(dt); }

int Engine::Run(const std::function<void(SceneManager&)>& registerScenes) {
    // First of all: a stop asked for while the game is still starting ends it cleanly
    // once it can, rather than killing it half set up.
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    const auto started = std::chrono::steady_clock::now();
    Impl& d = *impl_;
    std::optional<ScenarioParse> script;
    if (d.options.script) {
        script = ParseScenario(*d.options.script);
        if (!script->error.empty()) {
            std::fprintf(stderr, "%s\n", script->error.c_str());
            return 2;
        }
    }
    if (d.options.display == DisplayMode::Headless) {
        // Nothing will be heard: sources get silent clips of the right lengths, and the
        // silent device still moves voices along, so a sound ends when it would have.
        // Nor seen: a finished mesh keeps its bounds and counts, not its arrays. Both hold
        // before the first scene's preparer makes anything.
        SoundSynth::SetSilent(true);
        Mesh::SetHeadless(true);
    }
    registerScenes(d.world_.scenes());
    // The first scene's CPU-only work runs beside the opening of the saves, the window,
    // GL and sound, which spend most of their time waiting on the system and the driver.
    // What it throws comes out here once it has ended, as the builder's own would.
    const SceneManager::Preparer prepare =
        d.options.scene ? d.world_.scenes().PreparerOf(*d.options.scene) : d.world_.scenes().PreparerAt(0);
    std::exception_ptr prepareError;
    std::jthread preparing;
    if (prepare) {
        preparing = std::jthread([&prepare, &prepareError] {
            try {
                prepare();
            } catch (...) {
                prepareError = std::current_exception();
            }
        });
    }
    if (const int code = d.Setup(); code != 0) return code;
    const auto devicesOpen = std::chrono::steady_clock::now();
    if (preparing.joinable()) {
        preparing.join();
        ReturnThreadHeap();
    }
    if (prepareError) std::rethrow_exception(prepareError);

    if (script) {
        d.runner = std::make_unique<ScenarioRunner>(std::move(script->commands), d.options.script->string(), d);
        d.runner->Prelude();
    }
    const bool opened = d.options.scene ? d.world_.scenes().LoadNow(*d.options.scene) : d.world_.scenes().LoadScene(0);
    if (!opened) {
        std::fprintf(stderr, "no scene %s\n", d.options.scene ? d.options.scene->c_str() : "at position 0");
        return 2;
    }
    if (!d.options.scene) d.world_.FlushFrameEnd();
    const auto sceneBuilt = std::chrono::steady_clock::now();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // A scenario's frames are simulated and run flat out. Otherwise the player's frame cap
    // holds the loop back (on top of vsync in a window); without it a headless game would
    // spin a core.
    const bool paced = !d.runner;
    bool scriptOver = false;
    while (!Application::isQuitting() && !gStopSignal) {
        if (d.runner && !d.runner->BeforeFrame()) {
            scriptOver = true;
            break;
        }
        float dt = ScenarioRunner::kFrameTime;
        if (!d.runner) {
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        d.Frame(dt);
        if (d.world_.time().frame == 1) {
            // How long a player waits for the first picture: start-up's one figure.
            const auto ms = [](auto from, auto to) {
                return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
            };
            const auto now = Clock::now();
            Log::Info("first frame after " + ms(started, now) + " ms (devices " + ms(started, devicesOpen) + ", scene " +
                      ms(devicesOpen, sceneBuilt) + ", frame " + ms(sceneBuilt, now) + ")");
        }
        if (paced) {
            // With vsync the swap itself waits for the display; waking a little early keeps
            // an overshooting sleep from missing the refresh the frame was meant for.
            const auto slack = std::chrono::microseconds(d.gfx ? 1500 : 0);
            std::this_thread::sleep_until(last + std::chrono::microseconds(1000000 / Settings::frameCap()) - slack);
        }
    }
    if (gStopSignal) Log::Info("stopped by a signal; progress saved");
    if (!d.runner) return 0;
    if (!scriptOver) d.runner->GameEnded();
    for (const std::string& failure : d.runner->failures()) std::fprintf(stderr, "FAILED %s\n", failure.c_str());
    std::fprintf(stderr, "scenario %s: %s\n", d.options.script->c_str(),
                 d.runner->ExitCode() == 0 ? "every expectation held" : "some expectations failed");
    return d.runner->ExitCode();
}

}  // namespace platform
