/*
 * Checks what the level director leaves behind after its set-up frame. Three parameterised suites
 * share one pattern: store the level and car choices with Build(), run the set-up with
 * StartScene(), then read the scene, the analytics or the store. The first compares the staged
 * scene with a table, the second follows the chosen car's look keys into a slot, and the third
 * puts surfaces under a start and checks the height the player gets. Whatever the set-up has to
 * react to must be in place before StartScene().
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelTestWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"

namespace leveltest {
namespace {

using platform::Vec3;

struct Placed {
    Vec3 position;
    Vec3 euler;  // degrees, applied z, x, y
};

// One expected scene. An empty parking or dummyTruck makes the test assert that the object is
// hidden, while an empty dummyHeli skips the helicopter checks, so a level that must hide it names
// it in hidden.
struct StagedLevel {
    int level;
    const char* panel;
    bool lifterMode;
    // Objects count from 0 and car numbers from 1: car 3 is cars2, car 2 from slot 1 is cars1, and
    // car 4 from slot 2 is cars3.
    const char* player;
    Placed start;
    std::optional<Placed> parking;    // empty: hidden
    std::optional<Placed> dummyTruck;  // empty: hidden
    std::optional<Vec3> dummyHeli;     // moved there, when set
    int looks;                         // SpecsModel slot enabled on the player; 0 none
    bool storm;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
};

// Chosen car 3, slot 1 holds car 2, slot 2 holds car 4.
// This world has no ground for a start to stand on: vehicles start at the table's height.
const Placed kCarDropStart{{-225.79f, 14.09f, 302.37f}, {0, 180, 0}};
const Placed kCarDropSpot{{-344.22f, 2.241f, -132.073f}, {0, 0, 0}};
const Placed kFirstTruck{{-344.22f, 0.65f, -132.09f}, {0, -90, 0}};
const Placed kLifterStart{{-344.3f, 2.93f, -131.97f}, {0, 90, 0}};
// The start is 2.32 above the origin of the truck below (11.09 - 8.77) with the same turn, so the
// car begins on board; move both together.
const Placed kUnloadStart{{432.4f, 11.09f, -91.07f}, {0, 180, 0}};
const Placed kUnloadTruck{{432.41f, 8.77f, -91.029f}, {0, 180, 0}};
const Vec3 kHeliPark{1006.12f, 39, 93};

// Rows are filled by position, so a field added in the middle of StagedLevel shifts the values
// after it. Following the start come parking, dummyTruck and dummyHeli in that order, and a bare
// {} there means empty.
const std::vector<StagedLevel> kLevels = {
    {1, "storyPanel", false, "cars2", kCarDropStart, kCarDropSpot, kFirstTruck, {}, 1, false, {"lifterPoints4", "cars2"}, {}},
    {2, "storyPanel1", true, "cars2", kLifterStart, {}, kFirstTruck, {}, 2, false,
     {"deck4car2", "deck1car2", "lifterIndicationCollider", "lifterPoints4", "lifterCam", "touchPad"},
     {"cars2", "parkingBar", "dummyHeli", "clselvel0", "clselvel1", "mCam"}},
    {3, "storyPanel", false, "cars2", kCarDropStart, kCarDropSpot, kFirstTruck, {}, 1, false, {"lifterPoints4", "cars2"}, {}},
    {4, "storyPanel1", true, "cars2", kLifterStart, {}, kFirstTruck, {}, 2, false,
     {"deck4car2", "deck1car2", "lifterIndicationCollider", "lifterPoints4", "lifterCam", "touchPad"},
     {"cars2", "parkingBar", "dummyHeli", "clselvel0", "clselvel1", "mCam"}},
    {5, "storyPanel", false, "truck", {{-348.77f, 1.82f, -131.89f}, {0, -90, 0}}, Placed{{432.28f, 8.87f, -95.92f}, {0, 180, 0}},
     {}, {}, 0, true, {"rain", "rainLight"}, {"normalLight"}},
    {6, "storyPanel", false, "cars3", kUnloadStart, Placed{{414, 8.87f, 55}, {}}, kUnloadTruck, {}, 2, false,
     {"deck1car2", "dummyLifterCars0", "dummyLifterCars3", "dummyLifterCars6", "lifterPoints7",
      "lifterIndicationCollider3"},
     {"lifterPoints1", "deck7car4"}},  // the player's car is not shown again on its deck
    {7, "storyPanel", false, "cars1", kUnloadStart, Placed{{418.9f, 8.87f, 55}, {}}, kUnloadTruck, {}, 1, false,
     {"dummyLifterCars0", "dummyLifterCars3", "dummyLifterCars6", "lifterPoints1", "lifterIndicationCollider3"},
     {"deck1car2", "deck7car4", "lifterPoints7"}},
    {8, "storyPanel", false, "cars3", {{1004.5f, 36.6f, 97.7f}, {0, -19, 0}}, Placed{{940, 10.741f, 162.9f}, {0, -20, 0}},
     Placed{{940, 9.15f, 162.9f}, {0, -19, 0}}, kHeliPark, 2, false, {"model2"}, {}},
    {9, "storyPanel", false, "truck", {{943.55f, 7.95f, 166}, {0, -20, 0}}, Placed{{1479.5f, 6.52f, 442.4f}, {0, 75.8f, 0}}, {},
     kHeliPark, 0, true, {"rain"}, {}},
    {10, "storyPanel", false, "cars3", {{1477.18f, 8.8f, 441.32f}, {0, 75, 0}}, Placed{{1412.09f, 6.37f, 341.6f}, {}},
     Placed{{1481.055f, 9.29f, 442.25f}, {0, 75.8f, 0}}, kHeliPark, 2, false, {"model2"}, {}},
};

// Near x = 1481 neighbouring floats are about 0.00012 apart, so a tolerance of 0.001 leaves room
// for a few rounding steps.
void ExpectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Same rotation (either sign of the quaternion).
void ExpectTurn(const platform::Quat& actual, const Vec3& euler, const std::string& what) {
    // The dot product of two unit quaternions is the cosine of half the angle between the
    // rotations, so a tolerance of 1e-4 accepts turns up to about 1.6 degrees apart.
    const platform::Quat expected = platform::EulerDegrees(euler);
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f) << what;
}

class DirectorSetup : public LevelTest, public ::testing::WithParamInterface<StagedLevel> {};

TEST_P(DirectorSetup, StagesTheLevelFromItsTable) {
    const StagedLevel& c = GetParam();
    const std::string at = "level " + std::to_string(c.level);
    auto& gp = Build(c.level, /*car*/ 3, /*customCar1*/ 2, /*customCar2*/ 4);
    StartScene();

    EXPECT_TRUE(Active(c.panel)) << at;
    // The std::string makes this compare text; two plain pointers would compare addresses. The
    // other mission panel has to stay closed.
    EXPECT_FALSE(Active(c.panel == std::string("storyPanel") ? "storyPanel1" : "storyPanel")) << at;
    EXPECT_EQ(gp.carControllesOn, !c.lifterMode) << at;
    EXPECT_EQ(gp.lifterControllesOn, c.lifterMode) << at;
    EXPECT_FALSE(gp.levelStarted) << at;
    EXPECT_EQ(gp.currentLevel, c.level);

    // Fatal on failure, because the lines below dereference mainPlayer.
    ASSERT_TRUE(gp.mainPlayer) << at;
    EXPECT_EQ(gp.mainPlayer->name(), c.player) << at;
    EXPECT_EQ(gp.mainPlayer->activeSelf(), !c.lifterMode) << at;
    ExpectNear(gp.mainPlayer->transform().position(), c.start.position, at + " start");
    ExpectTurn(gp.mainPlayer->transform().rotation(), c.start.euler, at + " start turn");
    ExpectNear(gp.startPoint, c.start.position, at + " startPoint");
    ExpectTurn(gp.startrotation, c.start.euler, at + " startrotation");
    EXPECT_EQ(MinimapTarget(), c.player) << at;
    EXPECT_FALSE(CanControl(c.player)) << at << ": the vehicle waits for the start button";

    // The scene is built with parkingPoint and dummyTruck shown, so the else branches prove that
    // the set-up switched them off.
    if (c.parking) {
        EXPECT_TRUE(Active("parkingPoint")) << at;
        ExpectNear(Obj("parkingPoint").transform().position(), c.parking->position, at + " parking");
        ExpectTurn(Obj("parkingPoint").transform().rotation(), c.parking->euler, at + " parking turn");
    } else {
        EXPECT_FALSE(Active("parkingPoint")) << at;
    }
    SceneObject& truck = Obj("dummyTruck");
    if (c.dummyTruck) {
        EXPECT_TRUE(truck.activeSelf()) << at;
        ExpectNear(truck.transform().position(), c.dummyTruck->position, at + " dummyTruck");
        ExpectTurn(truck.transform().rotation(), c.dummyTruck->euler, at + " dummyTruck turn");
    } else {
        EXPECT_FALSE(truck.activeSelf()) << at;
    }
    // The lifter camera takes the truck model's rotation, hidden or not.
    ExpectTurn(Obj("lifterCam").transform().rotation(), platform::ToEulerDegrees(truck.transform().rotation()),
               at + " lifterCam");
    if (c.dummyHeli) {
        ExpectNear(Obj("dummyHeli").transform().position(), *c.dummyHeli, at + " dummyHeli");
        ExpectTurn(Obj("dummyHeli").transform().rotation(), {-90, -41.8f, 26.75f}, at + " dummyHeli turn");
    }

    // The truck is built without these components, so on levels 5 and 9 both pointers are null and
    // both checks compare false with false.
    auto* slot1 = gp.mainPlayer->GetComponent<brevlo::SpecsModel1>();
    auto* slot2 = gp.mainPlayer->GetComponent<brevlo::SpecsModel2>();
    EXPECT_EQ(slot1 && slot1->enabled(), c.looks == 1) << at;
    EXPECT_EQ(slot2 && slot2->enabled(), c.looks == 2) << at;

    EXPECT_EQ(Active("rain"), c.storm) << at;
    EXPECT_EQ(Active("normalLight"), !c.storm) << at;
    EXPECT_EQ(platform::RenderSettings::skybox, c.storm ? stormSky : fairSky) << at;
    EXPECT_EQ(Active("mCam"), !c.lifterMode) << at;
    EXPECT_EQ(Active("lifterCam"), c.lifterMode) << at;

    // Level n keeps levelHurdles(n-1), so level 10 keeps levelHurdles9. All ten are built shown,
    // and the other nine must be switched off.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Active("levelHurdles" + std::to_string(i)), i == c.level - 1) << at << " hurdles " << i;
    for (const char* name : c.shown) EXPECT_TRUE(Active(name)) << at << ": " << name << " shown";
    for (const char* name : c.hidden) EXPECT_FALSE(Active(name)) << at << ": " << name << " hidden";

    EXPECT_EQ(Count("Level_Started_" + std::to_string(c.level)), 1) << at;
    // Three more frames let a late or repeated report show up in the total below.
    Frames(3);
    EXPECT_EQ(analytics.events().size(), 1u) << at << ": set-up reports Level_Started and nothing else";
}

INSTANTIATE_TEST_SUITE_P(Levels, DirectorSetup, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

struct LookCopy {
    int level;
    int slot;
};

class DirectorLooks : public LevelTest, public ::testing::WithParamInterface<LookCopy> {};

// Levels 1 and 3 snapshot the chosen car into slot 1, levels 2 and 4 into slot 2: the car
// number first, then its five look keys, each from the car's own keys.
TEST_P(DirectorLooks, CopyTheChosenCarIntoTheLevelsSlot) {
    const LookCopy c = GetParam();
    // The five look values of car 3 differ from one another, so two keys swapped in the copy fail
    // the value checks.
    store.SetInt("CarColor3", 4);
    store.SetInt("Tyre3", 2);
    store.SetInt("TyreColor3", 5);
    store.SetInt("CurrentSticker3", 7);
    store.SetInt("StickerColor3", 3);
    store.SetInt("CarColor1", 9);  // another car's look must not leak in
    // Both slots start with car 2, so a 3 in the slot's CustomCar key afterwards was written by
    // the set-up.
    Build(c.level, 3, 2, 2);
    // The store has also recorded the keys set above and those written by Build(), so the list is
    // emptied here to keep just the set-up's writes.
    store.writes.clear();
    StartScene();
    const std::string n = std::to_string(c.slot);
    const std::vector<std::string> expected = {"CustomCar" + n,      "ColorModel" + n,   "TyreModel" + n,
                                               "TyreColorModel" + n, "StickerModel" + n, "StickerColorModel" + n};
    // Comparing the whole list checks the order and also rejects a repeated key or a write to the
    // other slot.
    EXPECT_EQ(store.writes, expected);
    EXPECT_EQ(store.GetInt("CustomCar" + n), 3);
    EXPECT_EQ(store.GetInt("ColorModel" + n), 4);
    EXPECT_EQ(store.GetInt("TyreModel" + n), 2);
    EXPECT_EQ(store.GetInt("TyreColorModel" + n), 5);
    EXPECT_EQ(store.GetInt("StickerModel" + n), 7);
    EXPECT_EQ(store.GetInt("StickerColorModel" + n), 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, DirectorLooks,
                         ::testing::Values(LookCopy{1, 1}, LookCopy{2, 2}, LookCopy{3, 1}, LookCopy{4, 2}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Where the player's vehicle starts: on the top of what lies under the level's start,
// found once the level is staged, so a deck that came with the display truck counts.
struct StartSurface {
    const char* name;
    int level;
    std::optional<float> groundTop;  // a slab under the start; none: nothing there
    std::optional<float> deckTop;    // a deck carried by the display truck, under the start
    float expectedY;
};

class DirectorStart : public LevelTest, public ::testing::WithParamInterface<StartSurface> {
protected:
    platform::PhysicsWorld physics;
};

TEST_P(DirectorStart, StandsThePlayerOnWhatLiesUnderItsStart) {
    const StartSurface& c = GetParam();
    // Levels 8 and 10 take the player from slot 2, so slot 2 holds car 3 here to make it cars2.
    auto& gp = Build(c.level, /*car*/ 3, /*customCar1*/ 2, /*customCar2*/ 3);
    SceneObject& car = Obj("cars2");
    // Repeats the starts in kLevels. A level other than 10 gets level 8's, so a case for a third
    // level needs its own position here.
    const Vec3 table = c.level == 10 ? Vec3{1477.18f, 8.8f, 441.32f} : Vec3{1004.5f, 36.6f, 97.7f};
    if (c.groundTop) {
        SceneObject& ground = world.CreateObject("Ground");
        // The centre lies half the slab's thickness of 1 below the wanted top: a top of 35.9 gives
        // 35.4.
        ground.transform().SetLocalPosition({table.x, *c.groundTop - 0.5f, table.z});
        ground.AddComponent<platform::BoxCollider>(Vec3{40, 1, 40});
    }
    if (c.deckTop) {
        // Built where the truck stands before the level places it, and laid under the
        // start of where the level puts the truck (1481.055, 9.29, 442.25), turned 75.8.
        SceneObject& deck = world.CreateObject("Deck", &Obj("dummyTruck"));
        // The world offset from truck to start, (-3.875, 0, -0.93), is turned back by the truck's
        // yaw, so that the turn the set-up applies brings the deck under the start.
        const Vec3 local =
            glm::inverse(platform::EulerDegrees(0, 75.8f, 0)) * (Vec3{1477.18f, 0, 441.32f} - Vec3{1481.055f, 0, 442.25f});
        // Takes off the truck's height and half the deck's thickness: 8.1 - 9.29 - 0.15 = -1.34,
        // which puts the top at 8.1 once the truck stands at 9.29. These are level 10's numbers,
        // so deckTop fits that level alone.
        deck.transform().SetLocalPosition({local.x, *c.deckTop - 9.29f - 0.15f, local.z});
        deck.AddComponent<platform::BoxCollider>(Vec3{6, 0.3f, 6});
    }
    StartScene();
    const float rest = car.GetComponent<platform::VehicleController>()->tuning.RestHeight();
    EXPECT_NEAR(gp.startPoint.y, c.expectedY + rest, 1e-2f) << c.name;
    EXPECT_NEAR(car.transform().position().y, c.expectedY + rest, 1e-2f) << c.name;
    EXPECT_NEAR(gp.startPoint.x, table.x, 1e-3f) << c.name;
    EXPECT_NEAR(gp.startPoint.z, table.z, 1e-3f) << c.name;
    // SetUp() clears the log's memory, so a message left by an earlier test does not count.
    EXPECT_EQ(platform::Log::Contains("nothing under cars2's start"), !c.groundTop && !c.deckTop) << c.name;
}

// In the second case the ground's top is at 6.5 and the deck's at 8.1, both below the table's 8.8,
// so the car has to stand on the higher of the two.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, DirectorStart,
    ::testing::Values(StartSurface{"OnTheGround", 8, 35.9f, {}, 35.9f},
                      StartSurface{"OnTheTrucksDeckNotTheYardUnderIt", 10, 6.5f, 8.1f, 8.1f},
                      StartSurface{"AtTheTablesHeightOverNothing", 8, {}, {}, 36.6f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leveltest
