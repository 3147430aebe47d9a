#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "LevelTestWorld.h"
#include "level/GuideArrow.h"

namespace leveltest {
namespace {

using platform::Vec3;

// The arrow over the player's car. This world's display truck stands where the level
// puts it and has no body of its own: its root is the truck's frame.
class GuideArrowTest : public LevelTest {
protected:
    brevlo::Tovo03GamePlay& PlayWithArrow(int level) {
        holder = &world.CreateObject("guideArrow");
        model = &world.CreateObject("Arrow", holder);
        model->SetActive(false);
        holder->AddComponent<brevlo::GuideArrow>().arrow = model;
        return Play(level, 3);
    }
    Vec3 AtTruck(Vec3 local) { return Obj("dummyTruck").transform().TransformPoint(local); }
    Vec3 ArrowAt() { return holder->transform().position(); }
    float YawDegrees() {
        const Vec3 f = holder->transform().rotation() * Vec3{0, 0, 1};
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
    float Size() { return model->activeSelf() ? model->transform().localScale().x : 0.0f; }

    SceneObject* holder = nullptr;
    SceneObject* model = nullptr;
};

class GuideArrowUnloading : public GuideArrowTest, public ::testing::WithParamInterface<int> {};

// The unloading levels start the car inside the trailer: the arrow floats over the open
// end, and as the car comes out it glides over to the car, and back when it goes in.
TEST_P(GuideArrowUnloading, GlidesBetweenTheOpenEndAndTheCarAsTheCarLeavesOrEntersTheTrailer) {
    auto& gp = PlayWithArrow(GetParam());
    SceneObject& car = *gp.mainPlayer;
    Frame();
    const Vec3 openEnd = AtTruck(brevlo::GuideArrow::kOverOpenEnd);
    EXPECT_LT(glm::distance(ArrowAt(), openEnd), 1e-3f) << "appears over the open end, not on its way there";

    const Vec3 out = AtTruck({0, 0, -24});
    car.transform().SetPosition(out);
    const Vec3 overCar = out + Vec3{0, 2.6f, 0};
    Frame();
    EXPECT_LT(glm::distance(ArrowAt(), openEnd), 0.2f) << "one frame on, it has hardly moved";
    Run(0.3);
    EXPECT_GT(glm::distance(ArrowAt(), openEnd), 1.0f) << "on its way";
    EXPECT_GT(glm::distance(ArrowAt(), overCar), 1.0f) << "on its way";
    Run(0.4);
    EXPECT_LT(glm::distance(ArrowAt(), overCar), 1e-3f) << "over the car";

    car.transform().SetPosition(AtTruck({0, 1.6f, -3}));
    Frame();
    EXPECT_GT(glm::distance(ArrowAt(), openEnd), 1.0f) << "back in, it sets off from over the car";
    Run(0.7);
    EXPECT_LT(glm::distance(ArrowAt(), openEnd), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Levels, GuideArrowUnloading, ::testing::Values(6, 7, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Level 1: from beside the truck round to its ramp and up into the trailer. The arrow
// leads to the ramp's foot, then up the ramp to the bay, without ever blinking out or
// snapping round on the way; inside the trailer, with the bay ahead, it shrinks away.
TEST_F(GuideArrowTest, LeadsRoundToTheRampAndUpItWithoutBlinkingOrSnapping) {
    PlayWithArrow(1);
    SceneObject& car = Obj("cars2");
    const Vec3 path[] = {{-9, 0, -32}, {0, 0, -26}, {0, 0, -16.5f}, {0, 1.6f, -9}, {0, 1.6f, -5}};
    constexpr float kSpeed = 8.0f;  // m/s
    Vec3 local = path[0];
    car.transform().SetPosition(AtTruck(local));
    Run(0.5);
    ASSERT_EQ(Size(), 1.0f);
    float yaw = YawDegrees();
    bool shrinking = false;
    for (size_t leg = 1; leg < std::size(path); ++leg) {
        while (glm::distance(local, path[leg]) > 1e-3f) {
            const Vec3 step = path[leg] - local;
            local += glm::length(step) > kSpeed * kFrame ? glm::normalize(step) * (kSpeed * kFrame) : step;
            car.transform().SetPosition(AtTruck(local));
            Frame();
            const std::string where = "at " + std::to_string(local.x) + ", " + std::to_string(local.z);
            if (local.z < -9.5f) {
                EXPECT_EQ(Size(), 1.0f) << where << ": shown all the way to the trailer";
                EXPECT_LT(std::abs(platform::DeltaAngle(yaw, YawDegrees())), 3.0f) << where << ": no snap";
            } else if (!shrinking) {
                shrinking = true;
                EXPECT_GT(Size(), 0.5f) << where << ": shrinks, does not vanish";
                EXPECT_LT(Size(), 1.0f) << where;
            }
            yaw = YawDegrees();
        }
    }
    Run(0.3);
    EXPECT_EQ(Size(), 0.0f) << "away with the bay ahead";
}

}  // namespace
}  // namespace leveltest
