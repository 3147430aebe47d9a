/*
 * Checks the small pieces that carry a player's progress: storage key names, the run-wide flags,
 * the wallet's balances and the analytics events. The wallet writes through Prefs into an
 * in-memory store, so the tests can read or preset a balance behind its back. Several of these
 * pieces hang on static pointers that outlive a test, so they are installed or reset around the
 * code under test.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"
#include "progress/CustomAnalytics.h"
#include "progress/Manager.h"
#include "progress/ProgressKeys.h"
#include "progress/TovoPlayerPrefManager.h"

using namespace brevlo;

namespace {

TEST(ProgressKeys, PerCarKeysHaveNoSeparatorOrPadding) {
    EXPECT_EQ(keys::PerCarKey(keys::Tyre, 4), "Tyre4");
    EXPECT_EQ(keys::PerCarKey(keys::CarColor, 3), "CarColor3");
    EXPECT_EQ(keys::PerCarKey(keys::CurrentSticker, 5), "CurrentSticker5");
}

TEST(Manager, FirstUseFindsEveryFlagFalse) {
    // The instance lives as long as the process, so flags set by an earlier test would otherwise
    // still be there.
    Manager::ResetForTests();
    Manager& m = Manager::Instance();
    EXPECT_FALSE(m.levelComplete || m.pause || m.gameOver || m.fromTyre || m.fromPaint || m.fromTyreRot ||
                 m.fromPaintRot);
    m.pause = true;
    EXPECT_TRUE(Manager::Instance().pause) << "one instance for the whole run";
    EXPECT_EQ(&Manager::Instance(), &m);
}

class WalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Prefs::Install(&store);
        world.MakeCurrent();
        // The static pointer may still refer to a wallet from the previous test's world.
        TovoPlayerPrefManager::_instance.Reset();
    }
    // Prefs must let go of the store before the fixture, which owns it, is destroyed.
    void TearDown() override { platform::Prefs::Install(nullptr); }
    platform::MemoryStore store;
    platform::World world;
};

TEST_F(WalletTest, RewardsAddToTheStoredBalances) {
    auto& wallet = world.CreateObject("wallet").AddComponent<TovoPlayerPrefManager>();
    // The order is coins, diamonds, gems. A negative reward is stored as it is, without being held
    // at zero.
    wallet.SetGameReward(10, 0, -5);
    EXPECT_EQ(store.GetInt("Coins"), 10);
    EXPECT_EQ(store.GetInt("Diamonds"), 0);
    EXPECT_EQ(store.GetInt("Gems"), -5);
    // Adds to the balance despite its name: 10 + 5 gives 15.
    wallet.SetGameCoins(5);
    EXPECT_EQ(wallet.GetGameCoins(), 15);
    store.SetInt("Coins", INT32_MAX);
    wallet.SetGameCoins(1);  // wraps like a stored int, no undefined overflow
    EXPECT_EQ(wallet.GetGameCoins(), INT32_MIN);
}

TEST_F(WalletTest, ALaterDuplicateRemovesItsOwnObject) {
    auto& first = world.CreateObject("first").AddComponent<TovoPlayerPrefManager>();
    platform::SceneObject& second = world.CreateObject("second");
    second.AddComponent<TovoPlayerPrefManager>();
    // The duplicate's object is looked up only after the frame-end flush, where its removal takes
    // effect.
    world.FlushFrameEnd();
    EXPECT_EQ(world.Find("second"), nullptr);
    EXPECT_EQ(TovoPlayerPrefManager::Instance(), &first);
}

TEST_F(WalletTest, InstanceFallsBackToASceneLookUp) {
    // With nothing registered and no wallet in the world, the look-up gives null and does not
    // create one.
    EXPECT_EQ(TovoPlayerPrefManager::Instance(), nullptr);
    platform::SceneObject* o = nullptr;
    {
        platform::World::BuildScope scope(world);
        o = &world.CreateObject("late");
        o->AddComponent<TovoPlayerPrefManager>();
        TovoPlayerPrefManager::_instance.Reset();  // as if registered by a scene since gone
    }
    EXPECT_EQ(TovoPlayerPrefManager::Instance(), o->GetComponent<TovoPlayerPrefManager>());
}

class ThrowingAnalytics final : public platform::AnalyticsClient {
public:
    void LogEvent(std::string_view) override { throw std::runtime_error("offline"); }
};

TEST(CustomAnalytics, SendsNameUnderscoreValueAndNeverThrows) {
    platform::MemoryAnalytics memory;
    platform::AnalyticsClient::SetCurrent(&memory);
    CustomAnalytics::logLevelStarted("GP_Pause", "3");
    CustomAnalytics::logLevelStarted("Play ", "");
    // The parts are joined untouched: the space in "Play " stays, and an empty value still leaves
    // the underscore.
    EXPECT_EQ(memory.events(), (std::vector<std::string>{"GP_Pause_3", "Play _"}));
    EXPECT_TRUE(platform::Log::Contains("level  GP_Pause"));
    EXPECT_TRUE(platform::Log::Contains("Analytics: level_startedGP_Pause_3"));

    ThrowingAnalytics failing;
    platform::AnalyticsClient::SetCurrent(&failing);
    EXPECT_NO_THROW(CustomAnalytics::logLevelStarted("GP_Fail", "2"));
    // The exception is swallowed, but its message ends up in the log.
    EXPECT_TRUE(platform::Log::Contains("Analytics: Error in Analytics: offline"));
    // Both clients are locals of this test, so the global pointer is cleared before they go out of
    // scope.
    platform::AnalyticsClient::SetCurrent(nullptr);
}

}  // namespace
