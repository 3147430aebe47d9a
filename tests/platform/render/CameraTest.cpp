/*
 * Checks how a camera maps world points to screen pixels and back, and which camera counts as the
 * main one. The projection tests share one camera at (10, 2, -5) facing +x on a 1280 by 720
 * screen, and work out expected pixels by hand. The screen size is global state, so the fixture
 * sets it before each test.
 */
#include <cmath>
#include <utility>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/Screen.h"

namespace brevlo::test {
namespace {

using namespace platform;

class CameraProjection : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        Screen::SetSize(1280, 720);
        SceneObject& o = world.CreateObject("Cam");
        o.transform().SetLocalPosition({10, 2, -5});
        o.transform().SetLocalRotation(EulerDegrees(0, 90, 0));  // looking along +x
        camera = &o.AddComponent<Camera>();
    }
    World world;
    Camera* camera = nullptr;
};

// The point lies 20 m in front of the camera, so it lands on the centre pixel (640, 360), and the
// returned z is that distance in metres.
TEST_F(CameraProjection, PointAheadLandsMidScreenAndRightIsRight) {
    const Vec3 ahead = camera->WorldToScreenPoint({30, 2, -5});
    EXPECT_NEAR(ahead.x, 640, 0.5f);
    EXPECT_NEAR(ahead.y, 360, 0.5f);
    EXPECT_NEAR(ahead.z, 20, 1e-3f);
    // Looking along +x in a left-handed world, -z is to the right.
    EXPECT_GT(camera->WorldToScreenPoint({30, 2, -8}).x, 640);
    EXPECT_LT(camera->WorldToScreenPoint({30, 5, -5}).y, 360) << "screen y runs down";
}

// The cross product of the ray direction and the vector to the target, divided by that vector's
// length, is the sine of the angle between them for a unit direction. Near zero means the ray runs
// through the target. Measuring from ray.origin allows the ray to start away from the camera's
// position.
TEST_F(CameraProjection, ScreenPointRayPassesBackThroughTheWorldPoint) {
    const Vec3 target{25, 4, -1};
    const Vec3 s = camera->WorldToScreenPoint(target);
    const Ray ray = camera->ScreenPointToRay({s.x, s.y});
    const Vec3 toTarget = target - ray.origin;
    EXPECT_NEAR(glm::length(glm::cross(ray.direction, toTarget)) / glm::length(toTarget), 0.0f, 1e-3f);
}

// The right half of the screen starts at pixel 640 and is 640 wide, so its centre is 640 + 320 =
// 960. Screen points therefore count from the whole screen's edge, not the viewport's.
TEST_F(CameraProjection, ViewportRectAndTargetSizeSetTheAspect) {
    camera->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(camera->pixelWidth(), 640);
    EXPECT_NEAR(camera->aspect(), 640.0f / 720.0f, 1e-4f);
    EXPECT_NEAR(camera->WorldToScreenPoint({30, 2, -5}).x, 960, 0.5f);
}

TEST_F(CameraProjection, WindowsNarrowerThan4By3KeepThe4By3ViewAcross) {
    EXPECT_EQ(camera->drawnFieldOfView(), camera->fieldOfView) << "16:9 draws the field of view as set";
    // 20 m ahead, the right edge of a 4:3 view: -z, as far as tan(30 deg) * 4/3 of the way.
    const float edge = 20 * std::tan(glm::radians(30.0f)) * 4.0f / 3.0f;
    // The edge point must stay on the right border at each size. At 800 by 1280 the aspect is
    // 0.625, so the half height needs a tangent of 0.770 / 0.625 = 1.232, a vertical view of about
    // 102 degrees.
    for (auto [w, h] : {std::pair{1024, 768}, {1000, 1000}, {800, 1280}}) {
        Screen::SetSize(w, h);
        EXPECT_NEAR(camera->WorldToScreenPoint({30, 2, -5 - edge}).x, static_cast<float>(w), 0.5f) << w << "x" << h;
        EXPECT_NEAR(camera->WorldToScreenPoint({30, 2, -5}).y, h * 0.5f, 0.5f) << w << "x" << h;
    }
    EXPECT_GT(camera->drawnFieldOfView(), camera->fieldOfView) << "portrait opens the view up and down";
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

// The camera is at y = 2, so a size of 10 puts the top of the view at y = 12, on pixel row 0.
// Depths of 20 m and 80 m must agree.
TEST_F(CameraProjection, OrthographicSizeIsHalfTheViewHeight) {
    camera->orthographic = true;
    camera->orthographicSize = 10;
    EXPECT_NEAR(camera->WorldToScreenPoint({30, 12, -5}).y, 0, 0.5f);
    EXPECT_NEAR(camera->WorldToScreenPoint({90, 12, -5}).y, 0, 0.5f) << "no perspective";
}

TEST_F(CameraProjection, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    camera->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// The main camera is found again whenever what decides it changes: a tag, an enable,
// an activation, a destroy, or a camera earlier in the hierarchy taking the tag.
TEST_F(CameraProjection, MainFollowsTagsEnablingActivationAndHierarchyOrder) {
    SceneObject& rig = world.CreateObject("Rig");
    SceneObject& later = world.CreateObject("Later", &rig);
    Camera& second = later.AddComponent<Camera>();
    later.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &second);
    camera->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera) << "the first tagged camera in the hierarchy wins";
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    camera->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), camera);
    camera->gameObject().SetTag("Untagged");
    EXPECT_EQ(Camera::main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    second.SetEnabled(true);
    // Destroy only marks the object, and FlushFrameEnd finishes the job. The reference named
    // second must not be used after that flush.
    world.Destroy(later);
    EXPECT_EQ(Camera::main(), nullptr) << "an object waiting to be destroyed is no longer found by tag";
    world.FlushFrameEnd();
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace brevlo::test
