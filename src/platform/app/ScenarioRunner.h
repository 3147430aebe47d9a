#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/ScenarioScript.h"
#include "platform/input/Key.h"
#include "platform/math/Math.h"
#include "platform/services/WallClock.h"

namespace platform {

class World;
class SceneObject;

// What a scenario may do to the running game. The engine implements it with the same
// paths a player's input takes; each action returns an error text, empty on success.
class ScenarioActions {
public:
    virtual ~ScenarioActions() = default;
    virtual World& world() = 0;
    virtual std::string PointerDown(SceneObject& target, int pointerId) = 0;
    virtual std::string PointerUp(SceneObject& target, int pointerId) = 0;
    virtual std::string Slide(SceneObject& slider, float value, int pointerId) = 0;
    virtual std::string Drag(SceneObject& target, Vec2 deltaPx, int pointerId) = 0;
    // Moves a pointer that is down onto the centre of `target`.
    virtual std::string PointerMove(SceneObject& target, int pointerId) = 0;
    virtual std::string Teleport(SceneObject& target, Vec3 position, float yawDegrees) = 0;
    virtual std::string Screenshot(const std::filesystem::path& file) = 0;
    virtual void ShiftClock(Ticks delta) = 0;
    virtual bool HasEvent(std::string_view name) = 0;
    // Holds a keyboard key down or lets it go, from the next frame's input phase on.
    virtual void SetKey(Key key, bool down) { (void)key, (void)down; }
};

// Plays a parsed scenario against the running game, one frame at a time. Before each
// frame the engine calls BeforeFrame: commands run in order until one that lets time
// pass (wait, frames); actions take effect in the coming frame's event phase and
// expectations check the state the last frame left.
class ScenarioRunner {
public:
    ScenarioRunner(std::vector<ScenarioCommand> commands, std::string fileName, ScenarioActions& actions);

    // The commands before the first frame (set-key lines that the first scene reads).
    void Prelude();
    // Returns false once the script has ended.
    bool BeforeFrame();
    // The game ended by itself (quit, or stopped by a signal) before BeforeFrame said the
    // script was over: the first line that did not run to its end fails, unless the
    // script's last line was `expect quit`.
    void GameEnded();
    bool finished() const { return next_ >= commands_.size() && framesLeft_ == 0 && !until_ && !awaitingQuit_; }

    // 0 when every expectation held, 1 otherwise.
    int ExitCode() const { return failures_.empty() ? 0 : 1; }
    const std::vector<std::string>& failures() const { return failures_; }

    static constexpr float kFrameTime = 1.0f / 60.0f;  // the parser counts frames at this rate

private:
    // Runs commands until one lets frames pass; stops early in the prelude at actions.
    void RunCommands(bool prelude);
    void Execute(const ScenarioCommand& c);
    void Expect(const ScenarioCommand& c);
    void Fail(const ScenarioCommand& c, const std::string& why);
    SceneObject* Target(const ScenarioCommand& c, const std::string& path);
    int PointerFor(const std::string& path);

    std::vector<ScenarioCommand> commands_;
    std::string fileName_;
    ScenarioActions& actions_;
    size_t next_ = 0;
    int64_t framesLeft_ = 0;
    std::vector<std::string> failures_;
    // A wait-until in progress: the command, and how many frames it may still take.
    const ScenarioCommand* until_ = nullptr;
    int64_t untilFramesLeft_ = 0;
    bool UntilHolds(const ScenarioCommand& c);
    std::vector<Key> tappedKeys_;  // pressed by "key" in the last frame
    // The wait or frames line whose frames are counting down, for GameEnded's message.
    const ScenarioCommand* waiting_ = nullptr;
    // The `expect quit` line while the game has its frames to quit in.
    const ScenarioCommand* awaitingQuit_ = nullptr;
    std::vector<std::string> held_;  // objects pressed or slid and not yet released; index = pointer id - base
    // The object each scripted finger (touch-down, touch-move) was last put on; empty
    // when that finger is up. Fingers are real touch ids, 0 to 9.
    std::string fingers_[10];
};

}  // namespace platform
