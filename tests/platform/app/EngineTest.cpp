// Start-up runs the first scene's preparer on a second thread while the saves, the
// window, GL and sound open. The builder must find its work done, and what the preparer
// throws must leave Run as the builder's own would, not end the process from a thread.
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Log.h"
#include "platform/store/TempDir.h"

namespace platform::testing {
namespace {

class EngineStart : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override {
        Application::ResetQuit();
        Log::SetQuiet(false);
    }

    Options Headless() {
        Options options;
        options.display = DisplayMode::Headless;
        options.dataDir = dir.Path();
        return options;
    }

    TempDir dir;
};

TEST_F(EngineStart, TheBuilderFindsTheFirstScenesPreparedWorkDone) {
    bool prepared = false, builtAfter = false;
    Engine engine(Headless());
    const int code = engine.Run([&](SceneManager& scenes) {
        scenes.Register(
            "Boot",
            [&](World&) {
                builtAfter = prepared;
                Application::Quit();
            },
            [&] {
                // Slower than a headless start-up, so only the join can order the two.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                prepared = true;
            });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(builtAfter);
}

TEST_F(EngineStart, WhatThePreparerThrowsLeavesRunAndTheSceneIsNotBuilt) {
    bool built = false;
    Engine engine(Headless());
    EXPECT_THROW(engine.Run([&](SceneManager& scenes) {
        scenes.Register(
            "Boot", [&](World&) { built = true; }, [] { throw std::runtime_error("the picture could not be painted"); });
    }),
                 std::runtime_error);
    EXPECT_FALSE(built);
}

}  // namespace
}  // namespace platform::testing
