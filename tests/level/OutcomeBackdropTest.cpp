#include "level/OutcomeBackdrop.h"

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/DriveTestWorld.h"

namespace {

using namespace platform;
using platform::testing::DriveTestWorld;

// The outcome's picture frames the player's vehicle from a spot that sees it: behind
// and above where nothing is in the way, elsewhere round it where something is, and
// from high above when it stands walled in.
TEST(OutcomeBackdrop, FramesTheVehicleFromASpotThatSeesIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<Vec3, Vec3>> walls;  // centre, size
        bool framed;
        bool behind;  // the spot lies behind the car (z < -1)
    };
    const Case cases[] = {
        {"open ground", {}, true, true},
        {"wall behind", {{{0, 4, -6}, {30, 8, 0.5f}}}, true, false},
        {"boxed in", {{{0, 4, -4}, {12, 8, 0.5f}}, {{0, 4, 4}, {12, 8, 0.5f}}, {{-4, 4, 0}, {0.5f, 8, 12}},
                      {{4, 4, 0}, {0.5f, 8, 12}}, {{0, 8, 0}, {12, 0.5f, 12}}}, false, true},
    };
    for (const Case& c : cases) {
        DriveTestWorld t;
        SceneObject& car = t.Car();
        for (const auto& [at, size] : c.walls) {
            SceneObject& wall = t.world.CreateObject("Wall");
            wall.transform().SetLocalPosition(at);
            wall.AddComponent<BoxCollider>(size);
        }
        t.Frames(2);
        Vec3 eye{0};
        Quat rotation{1, 0, 0, 0};
        EXPECT_EQ(brevlo::OutcomeBackdrop::FrameSubject(car, eye, rotation), c.framed) << c.name;
        EXPECT_EQ(eye.z < -1, c.behind) << c.name;
        EXPECT_GT(eye.y, 2.0f) << c.name;
        const Vec3 toCar = glm::normalize(car.transform().position() + Vec3{0, 1, 0} - eye);
        EXPECT_GT(glm::dot(rotation * kForward, toCar), 0.999f) << c.name << ": looks at the car";
        if (c.framed) {
            const Vec3 focus = car.transform().position() + Vec3{0, 1, 0};
            const auto hit = PhysicsWorld::Current().Raycast(eye, glm::normalize(focus - eye), glm::length(focus - eye) - 2.5f);
            EXPECT_FALSE(hit) << c.name << ": something stands between";
        }
    }
}

}  // namespace
