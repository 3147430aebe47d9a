#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/Options.h"

namespace platform {

class World;
class SceneManager;

// The program: owns the world, the saved-progress store, the services and the devices,
// and runs the frame loop in its fixed order:
//   events -> Start -> fixed physics steps -> Update -> timers and sequences -> tweens
//   -> LateUpdate -> render (3-D, UI, OnGUI labels) -> end-of-frame sequences
//   -> store commit, deferred destroys, scene change.
class Engine {
public:
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Sets everything up, opens the first scene and runs until quit or the end of the
    // scenario. Returns the process exit code: 0 fine, 1 a scenario expectation failed,
    // 2 bad command line/scenario or no display, 3 another game holds the data dir.
    int Run(const std::function<void(SceneManager&)>& registerScenes);

    // One frame of dt seconds of real time.
    void Frame(float dt);

    World& world();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
