#pragma once

// The gameplay scene staged at one level and played headless in the engine's frame
// order: what the gameplay benchmarks measure and the frame-allocation test checks.
#include <memory>

#include "level/Tovo03GamePlay.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GUI.h"
#include "scenes/SceneList.h"

namespace brevlo::bench {

// The engine's frame order, without rendering; with pointer input when `events` is set.
inline void Frame(platform::World& world, platform::PhysicsWorld& physics, platform::EventSystem* events = nullptr) {
    using namespace platform;
    const World::FrameSteps steps{
        .input =
            [&world, events] {
                if (!events) return;
                Input::State().BeginFrame();
                events->Process(world);
            },
        .physics = [&] { physics.Step(world, world.time().delta); },
        .draw =
            [&world] {
                GUI::Clear();
                world.RunOnGUI();
            },
        .commit = [] { Prefs::Store().Commit(); },
    };
    world.RunFrame(1.0f / 60, steps);
}

// The level loaded, its mission panel dismissed and 35 frames played.
struct Level {
    platform::MemoryStore store;
    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::PhysicsWorld> physics;

    explicit Level(int level) {
        using namespace platform;
        Log::SetQuiet(true);
        Prefs::Install(&store);
        store.SetInt("CurrentLevel", level);
        store.SetInt("LevelLock", 7);
        store.SetInt("CurrentCar", 2);
        store.SetInt("CustomCar1", 2);
        store.SetInt("CustomCar2", 3);
        world = std::make_unique<World>();
        world->MakeCurrent();
        physics = std::make_unique<PhysicsWorld>();
        physics->MakeCurrent();
        RegisterScenes(world->scenes());
        world->scenes().LoadNow("TovoGamePlay");
        for (int i = 0; i < 5; ++i) Frame(*world, *physics);
        if (auto* director = Tovo03GamePlay::Current()) {
            if (level == 2 || level == 4) director->StartLevel1(); else director->StartLevel();
        }
        for (int i = 0; i < 30; ++i) Frame(*world, *physics);
    }
    ~Level() {
        world.reset();
        physics.reset();
        platform::Prefs::Install(nullptr);
        platform::Log::SetQuiet(false);
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
};

}  // namespace brevlo::bench
