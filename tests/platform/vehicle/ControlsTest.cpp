// The on-screen pedals, the chase camera, the minimap and the vibration service.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/vehicle/DriveTestWorld.h"
#include "platform/vehicle/Minimap.h"
#include "platform/vehicle/OnScreenPedal.h"
#include "platform/vehicle/SteeringWheel.h"
#include "platform/vehicle/Vibration.h"
#include "platform/vehicle/VehicleCamera.h"

namespace platform::testing {
namespace {

TEST(OnScreenPedal, RampsUpWhileHeldAndDownWhenLetGo) {
    PhysicsTestWorld t;
    SceneObject& o = t.world.CreateObject("Gas");
    auto& button = o.AddComponent<Button>();
    auto& pedal = o.AddComponent<OnScreenPedal>();
    PointerEvent down;
    down.pointerId = 0;
    down.pressed = Ref<SceneObject>(o);
    button.OnPointerDown(down);
    t.Frames(6);
    EXPECT_NEAR(pedal.input, 0.5f, 0.01f) << "half way after 0.1 s";
    EXPECT_TRUE(pedal.pressing);
    t.Frames(12);
    EXPECT_FLOAT_EQ(pedal.input, 1.0f);
    button.OnPointerUp(down);
    t.Frames(3);
    EXPECT_NEAR(pedal.input, 0.75f, 0.01f);
    t.Frames(12);
    EXPECT_FLOAT_EQ(pedal.input, 0.0f);
    // A control that cannot be used reads nothing, held or not.
    button.OnPointerDown(down);
    t.Frames(12);
    button.interactable = false;
    t.Frame();
    EXPECT_FLOAT_EQ(pedal.input, 0.0f);
}

TEST(OnScreenPedal, DrivesTheCarItIsWiredTo) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    SceneObject& gasObject = t.world.CreateObject("Gas");
    auto& gas = gasObject.AddComponent<OnScreenPedal>();
    SceneObject& rightObject = t.world.CreateObject("Right");
    auto& right = rightObject.AddComponent<OnScreenPedal>();
    c.gas = Ref<OnScreenPedal>(gas);
    c.right = Ref<OnScreenPedal>(right);
    gas.Hold();
    right.Hold();
    t.Seconds(2.0f);
    EXPECT_GT(c.speed, 15.0f);
    EXPECT_GT(HeadingDegrees(car.transform()), 10.0f) << "steered right";
    gas.Release();
    right.Release();
    t.Seconds(0.5f);
    EXPECT_FLOAT_EQ(c.appliedInput().throttle, 0.0f);
}

TEST(SteeringWheel, TurnsWithTheThumbStopsAtItsLockAndSpringsBack) {
    DriveTestWorld t;
    Screen::SetSize(1280, 720);
    SceneObject& o = t.world.CreateObject("SteeringWheel");
    o.AddComponent<RectTransform>().SetPoint({0.5f, 0.5f}, {0, 0}, {200, 200});
    auto& wheel = o.AddComponent<SteeringWheel>();
    const Vec2 centre = o.GetComponent<RectTransform>()->ScreenCenter();
    PointerEvent e;
    e.position = centre + Vec2{0, -80};  // the thumb on top of the rim
    wheel.OnPointerDown(e);
    struct Step {
        Vec2 at;      // from the centre, screen pixels (y down)
        float turn;   // degrees after the move
    };
    // Clockwise to the lock and on past it (the wheel stays there), then back: the
    // wheel turns back at once, not only once the thumb has unwound the extra way.
    for (const Step s : {Step{{80, 0}, 90}, Step{{0, 80}, 135}, Step{{-80, 0}, 135}, Step{{0, 80}, 45},
                         Step{{80, 0}, -45}}) {
        e.position = centre + s.at;
        wheel.OnDrag(e);
        EXPECT_NEAR(wheel.turnDegrees(), s.turn, 1e-3f) << s.at.x << "," << s.at.y;
    }
    EXPECT_NEAR(wheel.steer(), -1.0f / 3.0f, 1e-4f);
    wheel.OnPointerUp(e);
    t.Seconds(0.5f);
    EXPECT_FLOAT_EQ(wheel.steer(), 0.0f) << "let go, it springs back to straight";

    // The car it is wired to steers by it.
    SceneObject& car = t.Car();
    VehicleController& c = DriveTestWorld::Controller(car);
    c.wheel = Ref<SteeringWheel>(wheel);
    SceneObject& gasObject = t.world.CreateObject("Gas");
    auto& gas = gasObject.AddComponent<OnScreenPedal>();
    c.gas = Ref<OnScreenPedal>(gas);
    gas.Hold();
    wheel.Hold(-1);
    t.Seconds(2.0f);
    EXPECT_LT(HeadingDegrees(car.transform()), -10.0f) << "steered left";
}

TEST(SteeringWheel, ShowsTheKeysSteeringOnItsRimWithoutSteeringItself) {
    DriveTestWorld t;
    Screen::SetSize(1280, 720);
    SceneObject& o = t.world.CreateObject("SteeringWheel");
    o.AddComponent<RectTransform>().SetPoint({0.5f, 0.5f}, {0, 0}, {200, 200});
    SceneObject& rim = t.world.CreateObject("Rim", &o);
    auto& wheel = o.AddComponent<SteeringWheel>();
    wheel.rim = Ref<SceneObject>(rim);
    const auto rimTurn = [&rim] { return -ToEulerDegrees(rim.transform().localRotation()).z; };

    wheel.ShowHeld(1);  // the right arrow key
    t.Seconds(0.5f);
    EXPECT_NEAR(wheel.drawnDegrees(), wheel.maxTurnDegrees, 1e-3f) << "turned at a thumb's pace to the lock";
    EXPECT_NEAR(DeltaAngle(rimTurn(), wheel.maxTurnDegrees), 0, 1e-2f);
    EXPECT_FLOAT_EQ(wheel.steer(), 0.0f) << "the key steers the car itself; the wheel only shows it";

    // A thumb on the wheel is what the rim shows while it holds.
    const Vec2 centre = o.GetComponent<RectTransform>()->ScreenCenter();
    PointerEvent e;
    e.position = centre + Vec2{0, -80};
    wheel.OnPointerDown(e);
    e.position = centre + Vec2{-80, 0};
    wheel.OnDrag(e);
    EXPECT_NEAR(wheel.drawnDegrees(), -90, 1e-3f);
    wheel.OnPointerUp(e);

    wheel.ShowHeld(0);
    t.Seconds(0.6f);
    EXPECT_FLOAT_EQ(wheel.drawnDegrees(), 0.0f) << "key up: back to straight";
}

TEST(VehicleCamera, CyclesViewsAndFollowsBehindWithoutJitter) {
    DriveTestWorld t;
    SceneObject& car = t.Car();
    SceneObject& camObject = t.world.CreateObject("MainCamera");
    camObject.AddComponent<Camera>();
    auto& chase = camObject.AddComponent<VehicleCamera>();
    chase.target = Ref<SceneObject>(car);
    ASSERT_GE(chase.views.size(), 3u);
    t.Frame();
    const Vec3 start = camObject.transform().position();
    EXPECT_LT(start.z, car.transform().position().z - 3.0f) << "behind the car";
    EXPECT_GT(start.y, 1.5f);

    // At a steady speed the camera moves as steadily: no step-to-step shake.
    DriveTestWorld::Controller(car).SetExternalInput(VehicleInput{.throttle = 1});
    t.Seconds(3.0f);
    std::vector<Vec3> path;
    t.Cruise(car, 40.0f, 0.0f, 1.0f, [&] { path.push_back(camObject.transform().position()); });
    float worstJerk = 0;
    for (size_t i = 2; i < path.size(); ++i)
        worstJerk = std::max(worstJerk, glm::length(path[i] - 2.0f * path[i - 1] + path[i - 2]));
    EXPECT_LT(worstJerk, 0.01f);
    const Vec3 toCar = car.transform().position() - camObject.transform().position();
    EXPECT_GT(glm::dot(glm::normalize(toCar), camObject.transform().forward()), 0.95f) << "looking at the car";

    std::vector<Vec3> placed;
    for (size_t v = 0; v < chase.views.size(); ++v) {
        chase.NextView();
        t.Frame();
        placed.push_back(camObject.transform().position() - car.transform().position());
    }
    EXPECT_EQ(chase.viewIndex, 0) << "a full cycle comes back to the first view";
    for (size_t i = 1; i < placed.size(); ++i) EXPECT_GT(glm::length(placed[i] - placed[i - 1]), 0.5f);
}

// The spring arm keeps the picture open around what stands near the car: a wall behind
// it, a roof over it. Each case builds its obstacle around a car at the origin facing
// +z; the near view wants the camera 6.5 m behind and 2.6 m up.
struct ArmCase {
    const char* name;
    Vec3 obstacleAt;
    Vec3 obstacleSize;
    // Where the camera must end: behind the obstacle's far end and over its top, or not.
    float behindZ;
    float aboveY;
    float leastArmMetres;  // no close-up of the car's back
};

class SpringArm : public ::testing::TestWithParam<ArmCase> {};

TEST_P(SpringArm, SwingsClearOfWhatStandsAroundTheCarAndComesBackGently) {
    const ArmCase& c = GetParam();
    DriveTestWorld t;
    SceneObject& car = t.Car();
    SceneObject& obstacle = t.world.CreateObject("Obstacle");
    obstacle.transform().SetLocalPosition(c.obstacleAt);
    obstacle.AddComponent<BoxCollider>(c.obstacleSize);
    SceneObject& camObject = t.world.CreateObject("MainCamera");
    camObject.AddComponent<Camera>();
    auto& chase = camObject.AddComponent<VehicleCamera>();
    chase.target = Ref<SceneObject>(car);
    t.Seconds(1.0f);

    const Vec3 at = camObject.transform().position();
    const Vec3 pivot = car.transform().position() + Vec3{0, 1, 0};
    EXPECT_LT(at.z, c.behindZ) << c.name;
    EXPECT_GT(at.y, c.aboveY) << c.name;
    EXPECT_GT(glm::length(at - pivot), c.leastArmMetres) << c.name << ": pulled in to a close-up";
    EXPECT_FALSE(PhysicsWorld::Current().Raycast(pivot, glm::normalize(at - pivot), glm::length(at - pivot)))
        << c.name << ": something stands between the car and the camera";
    EXPECT_LE(chase.raysLastFrame(), VehicleCamera::kMaxRaysPerFrame);

    // The obstacle gone, the view comes back to its own spot without a jump.
    obstacle.SetActive(false);
    float longestStep = 0;
    Vec3 last = at;
    for (int i = 0; i < 300; ++i) {
        t.Frame();
        const Vec3 now = camObject.transform().position();
        longestStep = std::max(longestStep, glm::length(now - last));
        last = now;
    }
    EXPECT_LT(longestStep, 0.5f) << c.name;
    EXPECT_NEAR(last.y, car.transform().position().y + 2.6f, 0.3f) << c.name;
    EXPECT_NEAR(last.z, -6.5f, 0.3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SpringArm,
    ::testing::Values(
        // Nothing there: the view as it is.
        ArmCase{"open ground", {0, 1, 40}, {1, 1, 1}, -6.0f, 2.0f, 6.5f},
        // A wall 2 m high, 4 m behind: the arm swings up over it rather than in.
        ArmCase{"wall behind", {0, 1, -4}, {8, 2, 0.4f}, -4.2f, 2.0f, 6.5f},
        // A carport: a roof 3 m up over the car, open behind. The arm passes under it,
        // but from there its underside would fill the top of the picture: the camera
        // rises over its height instead.
        ArmCase{"roof over the car", {0, 3.15f, 1.75f}, {4, 0.3f, 8.5f}, -2.5f, 3.3f, 6.5f}),
    [](const ::testing::TestParamInfo<ArmCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(Minimap, FollowsItsTargetFromAboveTurningWithIt) {
    DriveTestWorld t;
    SceneObject& canvas = t.world.CreateObject("Canvas");
    Minimap& map = Minimap::Create(t.world, canvas, "map", {1, 1}, {-100, -100}, 200);
    SceneObject& car = t.Car({10, 0, 5}, 90);
    map.SetTarget(Ref<SceneObject>(car));
    t.Frame();
    Camera& camera = *map.mapCamera;
    EXPECT_TRUE(camera.orthographic);
    EXPECT_NE(camera.targetTexture, nullptr);
    const Vec3 p = camera.transform().position();
    EXPECT_NEAR(p.x, car.transform().position().x, 1e-3f);
    EXPECT_NEAR(p.z, car.transform().position().z, 1e-3f);
    EXPECT_GT(p.y, 50.0f);
    EXPECT_LT(camera.transform().forward().y, -0.999f);
    // The car's heading (+x here) is the picture's up.
    EXPECT_GT(glm::dot(camera.transform().up(), Vec3(1, 0, 0)), 0.999f);
    EXPECT_NE(t.world.Find("Canvas/map/PlayerMarker"), nullptr);
}

TEST(Minimap, AGoalOffTheMapGetsAPointerOnTheRimTowardsIt) {
    DriveTestWorld t;
    Screen::SetSize(1280, 720);
    SceneObject& canvas = t.world.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    Minimap& map = Minimap::Create(t.world, canvas, "map", {1, 1}, {-100, -100}, 200);
    SceneObject& car = t.Car({0, 0, 0}, 90);  // heading +x: the picture's up
    SceneObject& goal = t.world.CreateObject("goal");
    map.SetTarget(Ref<SceneObject>(car));
    map.goal = Ref<SceneObject>(goal);
    SceneObject& pointer = *map.goalPointer;
    struct Case {
        const char* name;
        Vec3 goalAt;
        bool pointer;
        Vec2 rim;          // the pointer's place, canvas units from the map's centre
        float turnDegrees; // of its arrow, counter-clockwise from up
    } cases[] = {
        {"on the map, ahead", {20, 0, 0}, false, {}, 0},
        {"far ahead", {300, 0, 0}, true, {0, 84}, 0},
        {"far to the right", {0, 0, -300}, true, {84, 0}, -90},
        {"far behind", {-300, 0, 0}, true, {0, -84}, 180},
        {"ahead and to the left, off the corner", {120, 0, 60}, true, {-42, 84}, 26.565f},
    };
    for (const Case& c : cases) {
        goal.transform().SetLocalPosition(c.goalAt);
        t.Frame();
        EXPECT_EQ(map.pointingAtGoal(), c.pointer) << c.name;
        EXPECT_EQ(pointer.activeSelf(), c.pointer) << c.name;
        if (!c.pointer) continue;
        const Vec2 at = pointer.GetComponent<RectTransform>()->anchoredPosition;
        EXPECT_NEAR(at.x, c.rim.x, 0.05f) << c.name;
        EXPECT_NEAR(at.y, c.rim.y, 0.05f) << c.name;
        const Vec3 tip = pointer.transform().GetChild(0)->localRotation() * Vec3{0, 1, 0};
        const float turn = glm::degrees(std::atan2(-tip.x, tip.y));
        EXPECT_NEAR(std::abs(DeltaAngle(turn, c.turnDegrees)), 0, 0.01f) << c.name;
    }
    // The picture agrees: what the pointer calls right is the map camera's right.
    const std::optional<Vec2> onMap = map.GoalOnMap();
    ASSERT_TRUE(onMap);
    const Vec3 offset = goal.transform().position() - car.transform().position();
    EXPECT_NEAR(glm::dot(offset, map.mapCamera->transform().right()), onMap->x, 1e-2f);

    // A hidden goal (the bay in lifter mode) has no pointer.
    goal.SetActive(false);
    t.Frame();
    EXPECT_FALSE(pointer.activeSelf());
}

TEST(Vibration, CountsEveryCall) {
    Vibration::ResetCount();
    Vibration::Vibrate();
    Vibration::Vibrate();
    EXPECT_EQ(Vibration::Count(), 2);
}

}  // namespace
}  // namespace platform::testing
