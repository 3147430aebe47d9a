#include <gtest/gtest.h>

#include "platform/app/ScenarioRunner.h"
#include "platform/app/ScenarioScript.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"

using namespace platform;

namespace {

TEST(ScenarioScript, SplitsQuotedWordsAndComments) {
    const auto words = SplitScenarioWords(R"(expect text timerText "6:0"  # the first display)");
    ASSERT_TRUE(words);
    EXPECT_EQ(*words, (std::vector<std::string>{"expect", "text", "timerText", "6:0"}));
    EXPECT_EQ(*SplitScenarioWords(R"(expect log "say \"hi\" # not a comment")"),
              (std::vector<std::string>{"expect", "log", "say \"hi\" # not a comment"}));
    EXPECT_FALSE(SplitScenarioWords(R"(expect log "open)"));
}

TEST(ScenarioScript, RejectsBadLinesWithFileAndLine) {
    struct Case {
        const char* line;
    } cases[] = {{"wait"}, {"wait soon"}, {"wait -1"}, {"frames 1.5"}, {"click"}, {"slide lifterSlider high"},
                 {"set-key CurrentLevel five"}, {"clock 30h"}, {"teleport cars0 1 2 3"}, {"expect"},
                 {"expect colour red"}, {"expect active pausePanel maybe"}, {"expect key LevelLock"}, {"jump"}};
    for (const Case& c : cases) {
        const ScenarioParse p = ParseScenarioText(std::string("frames 1\n# note\n") + c.line + "\n", "s.scn");
        EXPECT_EQ(p.error.rfind("s.scn:3: ", 0), 0u) << c.line << " -> " << p.error;
    }
    EXPECT_EQ(ParseScenarioText("set-key CurrentLevel 5\nclock +30h\nteleport cars0 -344.2 2.3 -132.1 90\n", "ok").error,
              "");
}

// Records what the runner asks of the game.
class FakeActions final : public ScenarioActions {
public:
    World w;
    std::vector<std::string> calls;
    Ticks shifted = 0;
    World& world() override { return w; }
    std::string PointerDown(SceneObject& t, int id) override { return Note("down " + t.name(), id); }
    std::string PointerUp(SceneObject& t, int id) override { return Note("up " + t.name(), id); }
    std::string Slide(SceneObject& t, float v, int id) override { return Note("slide " + t.name(), id); }
    std::string Drag(SceneObject& t, Vec2, int id) override { return Note("drag " + t.name(), id); }
    std::string Teleport(SceneObject& t, Vec3, float) override { return Note("teleport " + t.name(), 0); }
    std::string Screenshot(const std::filesystem::path&) override { return "no renderer"; }
    void ShiftClock(Ticks d) override { shifted += d; }
    bool HasEvent(std::string_view) override { return false; }

private:
    std::string Note(std::string what, int id) {
        calls.push_back(what + " #" + std::to_string(id));
        return {};
    }
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Install(&store);
        actions.w.MakeCurrent();
        actions.w.CreateObject("Gas");
        actions.w.CreateObject("Brake");
    }
    void TearDown() override { Prefs::Install(nullptr); }

    // Runs a script to its end; returns how many frames it asked for.
    int Play(const std::string& text) {
        ScenarioParse parse = ParseScenarioText(text, "t.scn");
        EXPECT_EQ(parse.error, "");
        runner = std::make_unique<ScenarioRunner>(std::move(parse.commands), "t.scn", actions);
        runner->Prelude();
        int frames = 0;
        while (runner->BeforeFrame()) ++frames;
        return frames;
    }

    MemoryStore store;
    FakeActions actions;
    std::unique_ptr<ScenarioRunner> runner;
};

TEST_F(RunnerTest, WaitsCountFramesAtSixtyHertz) {
    EXPECT_EQ(Play("wait 6.5\nframes 3\nwait 0\n"), 390 + 3 + 1);
    EXPECT_EQ(runner->ExitCode(), 0);
}

TEST_F(RunnerTest, WaitUntilStopsWaitingOnceTheConditionHoldsOrFailsAtItsLimit) {
    SceneObject& panel = actions.w.CreateObject("levelCompletePanel");
    panel.SetActive(false);
    ScenarioParse parse = ParseScenarioText("wait-until active levelCompletePanel true 10\nframes 1\n", "u.scn");
    ScenarioRunner r(std::move(parse.commands), "u.scn", actions);
    r.Prelude();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(r.BeforeFrame());
    panel.SetActive(true);
    EXPECT_TRUE(r.BeforeFrame()) << "the frames line runs next";
    EXPECT_FALSE(r.BeforeFrame());
    EXPECT_EQ(r.ExitCode(), 0);

    EXPECT_EQ(Play("wait-until active Gas false 0.5\n"), 30);
    EXPECT_EQ(runner->ExitCode(), 1);
    EXPECT_EQ(runner->failures()[0].rfind("t.scn:1: Gas did not become inactive in time", 0), 0u);
}

TEST_F(RunnerTest, HeldControlsKeepTheirOwnPointers) {
    Play("press Gas\npress Brake\nframes 1\nrelease Gas\nclick Gas\nrelease Brake\n");
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"down Gas #100", "down Brake #101", "up Gas #100",
                                                       "down Gas #100", "up Gas #100", "up Brake #101"}));
    EXPECT_EQ(runner->ExitCode(), 0);
}

TEST_F(RunnerTest, FailuresNameTheirLinesAndTheRunGoesOn) {
    Play("set-key LevelLock 2\nexpect key LevelLock 2\nrelease Gas\nclick Nowhere\nexpect key LevelLock 3\n"
         "screenshot out.png\nclock -1h\n");
    EXPECT_EQ(runner->ExitCode(), 1);
    ASSERT_EQ(runner->failures().size(), 4u);
    EXPECT_EQ(runner->failures()[0].rfind("t.scn:3: Gas is not held", 0), 0u);
    EXPECT_EQ(runner->failures()[1].rfind("t.scn:4: no object 'Nowhere'", 0), 0u);
    EXPECT_EQ(runner->failures()[2].rfind("t.scn:5: LevelLock is 2", 0), 0u);
    EXPECT_EQ(runner->failures()[3].rfind("t.scn:6: no renderer", 0), 0u);
    EXPECT_EQ(actions.shifted, -kTicksPerHour);
}

TEST_F(RunnerTest, PreludeEditsTheStoreBeforeTheFirstFrame) {
    ScenarioParse parse = ParseScenarioText("set-key CurrentLevel 5\nset-text-key SavedTime garbage\nclick Gas\n", "p");
    ScenarioRunner r(std::move(parse.commands), "p", actions);
    r.Prelude();
    EXPECT_EQ(store.GetInt("CurrentLevel"), 5);
    EXPECT_EQ(store.GetString("SavedTime"), "garbage");
    EXPECT_TRUE(actions.calls.empty()) << "actions wait for the first frame";
}

}  // namespace
