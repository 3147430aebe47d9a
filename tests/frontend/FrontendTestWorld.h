#pragma once

#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace frontendtest {

inline constexpr float kFrame = 1.0f / 60.0f;

// A world of its own with an in-memory store, ticked by hand in the engine's frame order.
// StartScene() runs one frame of zero length, so first-frame hooks run at game time 0 and
// after n further frames the clocks read n / 60 s.
class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Prefs::Install(&store);
        world.MakeCurrent();
        platform::GUI::Clear();
    }
    void TearDown() override {
        platform::GUI::Clear();
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
        platform::Prefs::Install(nullptr);
    }

    void Frame(float dt = kFrame) {
        world.RunFrame(dt, {.draw = [this] { world.RunOnGUI(); }});
        if (dt > 0) ++frames;
    }
    void StartScene() { Frame(0); }
    // Frames of 1/60 s until `seconds` have passed since StartScene.
    void RunUntil(double seconds) {
        while (frames < static_cast<int>(std::lround(seconds * 60))) Frame();
    }
    double Now() const { return frames / 60.0; }

    platform::MemoryStore store;
    platform::World world;
    int frames = 0;
};

}  // namespace frontendtest
