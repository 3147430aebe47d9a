/*
 * Starts levels from stored numbers that are out of range, or from scene lists that are too short,
 * and checks what is played instead. A bad level or car falls back to 1 and leaves a log line with
 * the stored value, which LogLines counts. Most tests use Build to store the values before
 * StartScene reads them.
 */
#include <string>

#include <gtest/gtest.h>

#include "LevelTestWorld.h"

namespace leveltest {
namespace {

// Values only a store edited outside the game can hold: never an index outside a list.
class LevelStoredValues : public LevelTest {
protected:
    // Counts lines that contain the text, not occurrences within a line, so a result of 1 means
    // logged exactly once.
    int LogLines(std::string_view text) {
        int n = 0;
        for (const std::string& line : platform::Log::Lines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

class LevelStoredLevel : public LevelStoredValues, public ::testing::WithParamInterface<int> {};

TEST_P(LevelStoredLevel, ALevelOutsideOneToTenPlaysLevelOne) {
    const int stored = GetParam();
    auto& gp = Build(stored);
    StartScene();
    EXPECT_EQ(gp.currentLevel, 1);
    EXPECT_TRUE(Active("storyPanel"));
    EXPECT_TRUE(Active("levelHurdles0"));
    EXPECT_NEAR(gp.startPoint.x, -225.79f, 1e-3f);
    EXPECT_EQ(Count("Level_Started_1"), 1);
    gp.StartLevel();
    EXPECT_EQ(timer().time, 360);
    EXPECT_EQ(LogLines("CurrentLevel holds " + std::to_string(stored)), 1);
}

// 0 and 11 are the nearest values outside 1 to 10; the other two lie far off on either side.
INSTANTIATE_TEST_SUITE_P(Stored, LevelStoredLevel, ::testing::Values(0, 11, -3, 100000));

TEST_F(LevelStoredValues, AFirstRunStartedInALevelPlaysLevelOneWithCarOneAndLogsNoError) {
    // BuildScene leaves the store without a level or car, so this is the missing value, not a bad
    // one, and must not be logged.
    auto& gp = BuildScene();
    StartScene();
    EXPECT_EQ(gp.currentLevel, 1);
    EXPECT_EQ(gp.mainPlayer->name(), "cars0");
    EXPECT_EQ(LogLines(" holds "), 0) << "nothing was stored, so nothing is damaged";
    EXPECT_FALSE(store.HasKey("ColorModel1")) << "a look never saved is not copied as a 0";
}

TEST_F(LevelStoredValues, ACarOutsideOneToFivePlaysCarOneAndIsLoggedOnce) {
    auto& gp = Build(1, /*car*/ 9);
    StartScene();
    EXPECT_EQ(gp.mainPlayer->name(), "cars0");
    EXPECT_EQ(store.GetInt("CustomCar1"), 1) << "the snapshot carries a car that exists";
    EXPECT_EQ(LogLines("CurrentCar holds 9"), 1) << "read twice, logged once";
}

// CurrentCar is 2, which would be cars1, yet the player gets cars0: level 6 takes its car from a
// slot, and both bad slots read as 1.
TEST_F(LevelStoredValues, SlotCarsOutsideTheRangeShowCarOne) {
    auto& gp = Build(6, 2, /*customCar1*/ -1, /*customCar2*/ 0);
    StartScene();
    EXPECT_EQ(gp.mainPlayer->name(), "cars0");
    EXPECT_TRUE(Active("deck1car1"));
    EXPECT_FALSE(Active("deck7car1")) << "car 1 is the player's, driven off deck 7";
    EXPECT_EQ(LogLines("CustomCar1 holds -1"), 1);
    EXPECT_EQ(LogLines("CustomCar2 holds 0"), 1);
}

// Here the player does come from CurrentCar: car 2 is cars1, as the names count from 0. Only the
// decks fall back to car 1.
TEST_F(LevelStoredValues, ALifterLevelWithABadSlotOneShowsCarOneOnTheDecks) {
    auto& gp = Build(2, 2, /*customCar1*/ 7);
    StartScene();
    EXPECT_TRUE(Active("deck4car1"));
    EXPECT_TRUE(Active("deck1car1"));
    EXPECT_EQ(gp.mainPlayer->name(), "cars1");
}

TEST_F(LevelStoredValues, LaterReadsOfABadSlotStaySafe) {
    auto& gp = Play(5);
    // Written after the set-up, so the check made at the start cannot help; 99 has to be caught on
    // this later read and taken as car 1.
    store.SetInt("CustomCar1", 99);
    Obj("deck1car1").SetActive(true);
    gp.ChangeControllesToCar();
    EXPECT_FALSE(Active("deck1car1"));
    gp.Pause();
    gp.Resume();
    EXPECT_TRUE(gp.carControllesOn);
}

TEST_F(LevelStoredValues, AShortSceneListIsSkippedQuietly) {
    auto& gp = Build(7, 1, /*customCar1*/ 5);
    // Slot car 5 needs index 4, but only two cars are left, so there is no player, and the calls
    // below must cope without one.
    gp.cars.resize(2);
    gp.dummyLifterCars.resize(1);
    gp.lifterPoints.clear();
    gp.levelHurdles.resize(3);
    StartScene();
    EXPECT_FALSE(gp.mainPlayer);
    gp.StartLevel();
    gp.Respawn();
    gp.Pause();
    gp.Resume();
    flags().gameOver = true;
    gp.TimeOver();
    EXPECT_TRUE(Active("timeOverPanel"));
}

}  // namespace
}  // namespace leveltest
