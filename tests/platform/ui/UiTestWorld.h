#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace uitest {

using namespace platform;

// A world with one canvas, an event system and the engine's frame order by hand.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        Input::State().Reset();
        world.MakeCurrent();
        canvasObject = &world.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override { Screen::SetSize(1280, 720); }

    // A point-anchored box (canvas units, anchored position from the parent's centre)
    // with an Image that catches pointers.
    SceneObject& Box(const std::string& name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent ? parent : canvasObject);
        o.AddComponent<RectTransform>().SetPoint({0.5f, 0.5f}, position, size);
        o.AddComponent<Image>();
        return o;
    }

    // One engine frame: input, then UI events, then the world phases.
    void Frame(float dt = 1.0f / 60) {
        Input::State().BeginFrame();
        events.Process(world);
        world.RunFrame(dt);
    }

    // Screen-pixel centre of an object, failing the test when it has none.
    Vec2 At(SceneObject& o) {
        std::optional<Vec2> p = EventSystem::ScreenPointOf(o);
        EXPECT_TRUE(p.has_value()) << o.name();
        return p.value_or(Vec2{-1, -1});
    }

    World world;
    EventSystem events;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
