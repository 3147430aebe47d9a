/*
 * Plays a parsed script against the running game. BeforeFrame executes commands until one of them
 * asks for time, then returns true for each frame that wait needs, and false once the script is
 * used up. Input, teleports and screenshots go through ScenarioActions, while expectations mostly
 * read the world, preferences, log and mixer directly. A failed line is recorded and the script
 * goes on, so one run can report several. Prelude belongs before the first frame, and GameEnded
 * must be called when the game closes so that lines left unrun count as failures.
 */
#include "platform/app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/OnScreenPedal.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vibration.h"

namespace platform {
namespace {

// Scenario pointers stand apart from real fingers (0..) and the mouse (-1).
constexpr int kPointerBase = 100;

// How long `expect quit` gives the game to close after the line before it: the click on
// Exit takes effect in the next frame, and a farewell fade may take a moment.
constexpr int64_t kQuitFrames = 120;

// What solid thing, if any, covers the upper half of the camera's view within `metres`:
// a deck's underside or a trailer's end filling the top of the picture. A grid of rays
// spans that half; a floor seen from above covers nothing. The first cover names its
// object.
std::string SolidInUpperView(const Camera& camera, float metres) {
    PhysicsWorld* physics = PhysicsWorld::CurrentOrNull();
    if (!physics) return {};
    const Transform& t = camera.transform();
    // Height of the view's top edge at distance 1 along the forward axis. A 60 degree field of
    // view gives tan(30) = 0.577, so row 1.0 aims at the top edge and row 0.3 a little above the
    // centre. Multiplied by the aspect it gives the side edge, of which the columns use up to nine
    // tenths.
    const float up = std::tan(glm::radians(camera.drawnFieldOfView()) * 0.5f);
    // The cast keeps the fraction: 1280 / 720 in whole numbers would be 1. A screen without height
    // falls back to 16:9 rather than dividing by zero.
    const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 16.0f / 9;
    for (float row : {0.3f, 0.65f, 1.0f}) {
        for (float column : {-0.9f, -0.45f, 0.0f, 0.45f, 0.9f}) {
            const Vec3 direction = glm::normalize(t.forward() + t.up() * (up * row) + t.right() * (up * aspect * column));
            const std::optional<RaycastHit> hit = physics->Raycast(t.position(), direction, metres);
            // 0.5 is the cosine of 60 degrees, so a surface tilted less than that from level and
            // facing up counts as floor. Walls have a normal.y near 0 and undersides a negative
            // one, and both count as cover.
            if (!hit || hit->normal.y > 0.5f) continue;
            const Collider* collider = hit->collider.Get();
            return collider ? "'" + collider->gameObject().name() + "'" : "something";
        }
    }
    return {};
}

// Why the drawn object is not plainly in the camera's view, or nothing when it is: its
// box's centre and corners (drawn in a little, the box being looser than the shape) all
// lie on the screen and in front, each seen along a ray that meets nothing solid.
std::string HiddenFromView(SceneObject& object, const Camera& camera) {
    const MeshRenderer* renderer = object.GetComponentInChildren<MeshRenderer>();
    if (!renderer || !renderer->mesh) return "it draws nothing";
    if (!renderer->gameObject().activeInHierarchy()) return "it is switched off";
    const Bounds& box = renderer->mesh->bounds();
    const Transform& shape = renderer->gameObject().transform();
    const Vec3 eye = camera.transform().position();
    PhysicsWorld* physics = PhysicsWorld::CurrentOrNull();
    // Round -1 tests the centre. In rounds 0 to 7 the three low bits pick the sign on x, y and z:
    // corner 5 is binary 101, so +x, -y, +z.
    for (int corner = -1; corner < 8; ++corner) {
        Vec3 local = box.center;
        if (corner >= 0)
            local += 0.8f * Vec3{corner & 1 ? box.extents.x : -box.extents.x, corner & 2 ? box.extents.y : -box.extents.y,
                                 corner & 4 ? box.extents.z : -box.extents.z};
        const Vec3 at = shape.TransformPoint(local);
        const Vec3 onScreen = camera.WorldToViewportPoint(at);
        // Viewport coordinates run from 0 to 1 across the picture. z is tested as well because a
        // point behind the camera can still project to x and y within that range.
        if (onScreen.z <= 0 || onScreen.x < 0 || onScreen.x > 1 || onScreen.y < 0 || onScreen.y > 1)
            return "part of it lies off the screen";
        const float distance = glm::length(at - eye);
        // Without physics only the screen test counts. A point practically at the eye is skipped
        // because the direction below divides by the distance.
        if (!physics || distance < 1e-3f) continue;
        // The ray ends at the tested point, so whatever stands behind it does not count as cover.
        if (const std::optional<RaycastHit> hit = physics->Raycast(eye, (at - eye) / distance, distance)) {
            const Collider* collider = hit->collider.Get();
            return "'" + (collider ? collider->gameObject().name() : std::string("something")) + "' covers it";
        }
    }
    return {};
}

}  // namespace

// until_, waiting_ and awaitingQuit_ point at elements of commands_, so the list must not grow or
// shrink once the script is running.
ScenarioRunner::ScenarioRunner(std::vector<ScenarioCommand> commands, std::string fileName, ScenarioActions& actions)
    : commands_(std::move(commands)), fileName_(std::move(fileName)), actions_(actions) {}

// Runs the leading store, clock and control-setting lines and stops at the first other verb. With
// set-key, clock, click, set-key the first two run here; the last stays behind the click and is
// left to BeforeFrame, because the order of the script is kept.
void ScenarioRunner::Prelude() { RunCommands(true); }

// An object that does not exist counts as inactive, so waiting for "false" also ends when the
// object is gone or was never there.
bool ScenarioRunner::UntilHolds(const ScenarioCommand& c) {
    SceneObject* o = actions_.world().FindAny(c.args[1]);
    const bool active = o && o->activeInHierarchy();
    return active == (c.args[2] == "true");
}

// Call once ahead of each frame; true means run the frame. For a wait of 3 frames, the call that
// executes the line lowers the count to 2 and returns true, two more calls bring it to 0, and the
// fourth goes on with the next command, so exactly 3 frames pass.
bool ScenarioRunner::BeforeFrame() {
    // A tapped key was down for one frame; it comes up in this one.
    for (Key key : tappedKeys_) actions_.SetKey(key, false);
    tappedKeys_.clear();
    if (until_) {
        if (!UntilHolds(*until_)) {
            // The condition is tested before the count, so a limit of 2 allows 2 frames and 3
            // tests, the last one after the second frame. A timeout is recorded and the script
            // then carries on with the next line.
            if (untilFramesLeft_-- > 0) return true;
            Fail(*until_, until_->args[1] + " did not become " + (until_->args[2] == "true" ? "active" : "inactive") +
                              " in time");
        }
        until_ = nullptr;
    }
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    // Getting here means the frames granted by `expect quit` have all been used while GameEnded
    // was not called.
    if (awaitingQuit_) {
        Fail(*awaitingQuit_, "the game did not quit");
        awaitingQuit_ = nullptr;
    }
    RunCommands(false);
    // Tests the new condition at once: if it already holds, no frame is spent on it and the
    // following commands run within this same call.
    if (until_) return BeforeFrame();
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    return false;
}

void ScenarioRunner::RunCommands(bool prelude) {
    // Commands run back to back within one frame until one sets a frame count or a condition, or
    // the list ends.
    while (next_ < commands_.size() && framesLeft_ == 0 && !until_) {
        const ScenarioCommand& c = commands_[next_];
        // Before the first frame there is nothing to click yet; only store and clock edits run.
        if (prelude && c.verb != "set-key" && c.verb != "set-text-key" && c.verb != "clock" && c.verb != "set-controls")
            return;
        // Advanced before the command runs, so next_ is the first line not yet started, which is
        // what GameEnded reports.
        ++next_;
        Execute(c);
    }
}

// Reports one line at most: the one being waited on, or else the next one not started. Clearing
// the state afterwards leaves nothing to run or wait for. A wait whose last frame was already
// granted has a count of 0 and is not reported.
void ScenarioRunner::GameEnded() {
    if (awaitingQuit_) {
        awaitingQuit_ = nullptr;  // the script's last line: the game was meant to quit here
        framesLeft_ = 0;
        return;
    }
    // Lines that never ran held nothing: the scenario cannot pass on them.
    if (until_) {
        Fail(*until_, "the game ended while this line was waiting");
    } else if (framesLeft_ > 0 && waiting_) {
        Fail(*waiting_, "the game ended before this wait was over");
    } else if (next_ < commands_.size()) {
        Fail(commands_[next_], "the game ended before this line ran");
    }
    until_ = nullptr;
    framesLeft_ = 0;
    next_ = commands_.size();
}

// Builds "file:line: reason  [source text]", logs it and keeps it in failures_. It does not stop
// the script, so callers must skip by themselves whatever depended on the failed step.
void ScenarioRunner::Fail(const ScenarioCommand& c, const std::string& why) {
    std::string message = fileName_ + ":" + std::to_string(c.line) + ": " + why + "  [" + c.text + "]";
    Log::Error("scenario: " + message);
    failures_.push_back(std::move(message));
}

// Records the failure itself, so a caller only has to skip its action on null.
SceneObject* ScenarioRunner::Target(const ScenarioCommand& c, const std::string& path) {
    SceneObject* o = actions_.world().FindAny(path);
    if (!o) Fail(c, "no object '" + path + "' in scene " + actions_.world().scenes().activeName());
    return o;
}

// The pointer id is the index in held_ plus 100, and an empty entry marks a free slot. Pressing A
// and B gives 100 and 101; after A is released, C takes over 100. Slots are blanked rather than
// erased because erasing would shift the ids of controls still held. A path that is already held
// gets its own id back.
int ScenarioRunner::PointerFor(const std::string& path) {
    auto it = std::find(held_.begin(), held_.end(), path);
    if (it != held_.end()) return kPointerBase + static_cast<int>(it - held_.begin());
    auto free = std::find(held_.begin(), held_.end(), std::string{});
    if (free == held_.end()) {
        held_.push_back(path);
        return kPointerBase + static_cast<int>(held_.size() - 1);
    }
    *free = path;
    return kPointerBase + static_cast<int>(free - held_.begin());
}

void ScenarioRunner::Execute(const ScenarioCommand& c) {
    const auto& a = c.args;
    const std::string& v = c.verb;
    auto check = [&](const std::string& error) {
        if (!error.empty()) Fail(c, error);
    };
    if (v == "wait") {
        framesLeft_ = c.frames;
        waiting_ = &c;
    } else if (v == "frames") {
        framesLeft_ = c.frames;
        waiting_ = &c;
    } else if (v == "wait-until") {
        until_ = &c;
        untilFramesLeft_ = c.frames;
    } else if (v == "set-key") {
        Prefs::SetInt(a[0], c.whole);
    } else if (v == "set-text-key") {
        Prefs::SetString(a[0], a[1]);
    } else if (v == "clock") {
        actions_.ShiftClock(c.ticks);
    } else if (v == "click") {
        if (SceneObject* o = Target(c, a[0])) {
            const int id = PointerFor(a[0]);
            check(actions_.PointerDown(*o, id));
            check(actions_.PointerUp(*o, id));
            // Frees the slot only after both calls have used the id. press and slide leave theirs
            // taken until a release, click or drag of the same path.
            held_[id - kPointerBase].clear();
        }
    } else if (v == "press") {
        if (SceneObject* o = Target(c, a[0])) check(actions_.PointerDown(*o, PointerFor(a[0])));
    } else if (v == "release") {
        auto it = std::find(held_.begin(), held_.end(), a[0]);
        if (it == held_.end()) {
            Fail(c, a[0] + " is not held");
        } else if (SceneObject* o = Target(c, a[0])) {
            // The same slot index as at the press gives the same id, so the release reaches the
            // pointer that went down.
            check(actions_.PointerUp(*o, kPointerBase + static_cast<int>(it - held_.begin())));
            it->clear();
        }
    } else if (v == "slide") {
        if (SceneObject* o = Target(c, a[0])) check(actions_.Slide(*o, c.reals[0], PointerFor(a[0])));
    } else if (v == "drag") {
        if (SceneObject* o = Target(c, a[0])) {
            const int id = PointerFor(a[0]);
            check(actions_.Drag(*o, {c.reals[0], c.reals[1]}, id));
            held_[id - kPointerBase].clear();
        }
    } else if (v == "touch-down" || v == "touch-move") {
        // Finger numbers are passed on unchanged, below the range of the ids PointerFor hands out.
        // The entry holds the path of the last target, empty while the finger is up.
        std::string& finger = fingers_[c.whole];
        if (v == "touch-down" && !finger.empty()) {
            Fail(c, "finger " + a[0] + " is already down");
        } else if (v == "touch-move" && finger.empty()) {
            Fail(c, "finger " + a[0] + " is not down");
        } else if (SceneObject* o = Target(c, a[1])) {
            check(v == "touch-down" ? actions_.PointerDown(*o, c.whole) : actions_.PointerMove(*o, c.whole));
            // A move changes the remembered target too, so touch-up needs no path and lifts the
            // finger over the object it reached last.
            finger = a[1];
        }
    } else if (v == "touch-up") {
        std::string& finger = fingers_[c.whole];
        if (finger.empty()) {
            Fail(c, "finger " + a[0] + " is not down");
        } else if (SceneObject* o = Target(c, finger)) {
            check(actions_.PointerUp(*o, c.whole));
            finger.clear();
        }
    } else if (v == "teleport") {
        if (SceneObject* o = Target(c, a[0]))
            check(actions_.Teleport(*o, {c.reals[0], c.reals[1], c.reals[2]}, c.reals[3]));
    } else if (v == "teleport-near") {
        // In the target's path, facing it: a moving target comes straight at the object.
        SceneObject* o = Target(c, a[0]);
        // Looked up even when the first object is missing, so that both missing names are
        // reported.
        SceneObject* target = Target(c, a[1]);
        if (o && target) {
            const Transform& t = target->transform();
            const Vec3 ahead = t.forward() * c.reals[0];
            // Half a turn from the target's heading makes the two face each other: a target at yaw
            // 30 gives 210.
            const float yaw = ToEulerDegrees(t.rotation()).y + 180.0f;
            check(actions_.Teleport(*o, t.position() + ahead + Vec3{0, 0.3f, 0}, yaw));
        }
    } else if (v == "set-controls") {
        // The player's steering setting, as the settings panel would store it.
        Settings::SetControlScheme(a[0] == "wheel" ? ControlScheme::SteeringWheel : ControlScheme::Buttons);
    } else if (v == "key" || v == "key-down" || v == "key-up") {
        // "key" taps: down in the next frame, up in the one after.
        const Key key = *ScenarioKey(a[0]);
        actions_.SetKey(key, v != "key-up");
        if (v == "key") tappedKeys_.push_back(key);
    } else if (v == "screenshot") {
        check(actions_.Screenshot(a[0]));
    } else if (v == "expect" && a[0] == "quit") {
        // Handled apart from the other expectations because it needs time to come true. At the
        // fixed 1/60 s frame, 120 frames are 2 seconds; GameEnded within them is the success, and
        // running out of them is the failure.
        awaitingQuit_ = &c;
        framesLeft_ = kQuitFrames;
    } else if (v == "expect") {
        Expect(c);
    }
}

// Compares the state at this moment and uses up no frame, so anything that takes effect in a later
// frame needs a wait line first.
void ScenarioRunner::Expect(const ScenarioCommand& c) {
    const auto& a = c.args;
    const std::string& kind = a[0];
    World& world = actions_.world();
    if (kind == "scene") {
        if (world.scenes().activeName() != a[1]) Fail(c, "scene is " + world.scenes().activeName());
    } else if (kind == "key") {
        const int32_t want = c.whole;
        const int32_t got = Prefs::GetInt(a[1]);
        if (got != want) Fail(c, a[1] + " is " + std::to_string(got));
    } else if (kind == "text-key") {
        const std::string got = Prefs::GetString(a[1]);
        if (got != a[2]) Fail(c, a[1] + " is \"" + got + "\"");
    } else if (kind == "active") {
        const bool want = a[2] == "true";
        SceneObject* o = world.FindAny(a[1]);
        const bool got = o && o->activeInHierarchy();
        // A missing object satisfies "false" but gets its own message when "true" was wanted, so a
        // mistyped path is easier to spot.
        if (!o && want) Fail(c, "no object '" + a[1] + "'");
        else if (got != want) Fail(c, a[1] + (got ? " is active" : " is not active"));
    } else if (kind == "playing") {
        const bool want = a[2] == "true";
        SceneObject* o = world.FindAny(a[1]);
        const AudioSource* source = o ? o->GetComponent<AudioSource>() : nullptr;
        // Unlike `active`, a missing object or source fails here even when "false" is expected.
        if (!source) Fail(c, "no audio source on '" + a[1] + "'");
        else if (source->isPlaying() != want) Fail(c, a[1] + (want ? " is not playing" : " is playing"));
    } else if (kind == "pressed") {
        // The look a player sees: held by a finger, or by a key or pad that drives the
        // vehicle the control belongs to.
        const bool want = a[2] == "true";
        SceneObject* o = world.FindAny(a[1]);
        const OnScreenPedal* pedal = o ? o->GetComponent<OnScreenPedal>() : nullptr;
        const Selectable* selectable = o ? o->GetComponent<Selectable>() : nullptr;
        if (!pedal && !selectable) {
            Fail(c, "no control '" + a[1] + "'");
        } else {
            // When the object carries both components, the pedal's look decides.
            const bool got = pedal ? pedal->looksPressed() : selectable->looksPressed();
            if (got != want) Fail(c, a[1] + (got ? " looks pressed" : " does not look pressed"));
        }
    } else if (kind == "text") {
        SceneObject* o = world.FindAny(a[1]);
        const Text* text = o ? o->GetComponent<Text>() : nullptr;
        if (!text) Fail(c, "no text label '" + a[1] + "'");
        else if (text->text != a[2]) Fail(c, a[1] + " shows \"" + text->text + "\"");
    } else if (kind == "log") {
        if (!Log::Contains(a[1])) Fail(c, "no log line contains \"" + a[1] + "\"");
    } else if (kind == "no-log") {
        if (Log::Contains(a[1])) Fail(c, "a log line contains \"" + a[1] + "\"");
    } else if (kind == "event") {
        if (!actions_.HasEvent(a[1])) Fail(c, "event " + a[1] + " was not sent");
    } else if (kind == "no-event") {
        if (actions_.HasEvent(a[1])) Fail(c, "event " + a[1] + " was sent");
    } else if (kind == "sound" || kind == "no-sound") {
        // Started on the mixer, whether or not a device is there to hear it.
        const Mixer* mixer = Mixer::Current();
        // Without a mixer nothing counts as started: `sound` then fails and `no-sound` passes.
        const int started = mixer ? mixer->StartedCount(a[1]) : 0;
        if (kind == "sound" && started == 0) Fail(c, "no sound " + a[1] + " was played");
        if (kind == "no-sound" && started > 0) Fail(c, "sound " + a[1] + " was played");
    } else if (kind == "speed-below") {
        SceneObject* o = world.FindAny(a[1]);
        const VehicleController* vehicle = o ? o->GetComponent<VehicleController>() : nullptr;
        // The limit itself is already too fast: with 50, a speed of exactly 50 fails.
        if (!vehicle) Fail(c, "no vehicle '" + a[1] + "'");
        else if (vehicle->speed >= c.reals[0]) Fail(c, a[1] + " drives at " + std::to_string(vehicle->speed) + " km/h");
    } else if (kind == "in-view") {
        SceneObject* o = world.FindAny(a[1]);
        SceneObject* eye = world.FindAny(a[2]);
        const Camera* camera = eye ? eye->GetComponentInChildren<Camera>() : nullptr;
        if (!o) Fail(c, "no object '" + a[1] + "'");
        else if (!camera) Fail(c, "no camera '" + a[2] + "'");
        else if (const std::string why = HiddenFromView(*o, *camera); !why.empty())
            Fail(c, a[2] + " does not show " + a[1] + ": " + why);
    } else if (kind == "fall-below") {
        // Downward speed only: a vehicle placed above what it stands on drops at its start.
        SceneObject* o = world.FindAny(a[1]);
        const Rigidbody* body = o ? o->GetComponent<Rigidbody>() : nullptr;
        // The sign is turned so that falling is positive: a y velocity of -3 is a fall of 3, which
        // passes a limit of 4 and fails a limit of 3. A rising body gives a negative value and
        // passes a positive limit.
        if (!body) Fail(c, "no rigid body on '" + a[1] + "'");
        else if (-body->velocity().y >= c.reals[0])
            Fail(c, a[1] + " falls at " + std::to_string(-body->velocity().y) + " m/s");
    } else if (kind == "view-open") {
        SceneObject* o = world.FindAny(a[1]);
        const Camera* camera = o ? o->GetComponentInChildren<Camera>() : nullptr;
        if (!camera) Fail(c, "no camera '" + a[1] + "'");
        else if (const std::string blocked = SolidInUpperView(*camera, c.reals[0]); !blocked.empty())
            Fail(c, a[1] + " sees " + blocked + " close in the upper half of its view");
    } else if (kind == "data-file") {
        // Only a plain name inside the data folder: a script never reads elsewhere.
        const std::filesystem::path name(a[1]);
        // ".." and "." are listed by name because they have no parent path and are not absolute,
        // so the first two tests let them through.
        if (name.has_parent_path() || name.is_absolute() || a[1] == ".." || a[1] == ".") {
            Fail(c, a[1] + " is not a file name of the data folder");
        } else {
            std::ifstream in(Application::dataPath() / name, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // A file that could not be opened also reads as empty text, so this test comes first
            // to tell a missing file from one that lacks the words.
            if (!in.is_open()) Fail(c, "no file " + a[1] + " in the data folder");
            else if (text.find(a[2]) == std::string::npos) Fail(c, a[1] + " holds no \"" + a[2] + "\"");
        }
    } else if (kind == "vibrated") {
        const bool got = Vibration::Count() > 0;
        if (got != (a[1] == "true")) Fail(c, got ? "the device vibrated" : "the device did not vibrate");
    } else if (kind == "time-scale") {
        // Allows for float rounding, so 0.50005 still passes for 0.5 while 0.501 does not.
        if (std::abs(Time::timeScale() - c.reals[0]) > 1e-4f)
            Fail(c, "time scale is " + std::to_string(Time::timeScale()));
    }
}

}  // namespace platform
