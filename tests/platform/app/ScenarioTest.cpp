/*
 * Checks scenario scripts from text to verdict: splitting a line into words, parsing a script into
 * commands, and running the commands against a game. The runner tests use a real World and an
 * in-memory store, while a fake takes the place of the input, clock and screenshot actions and
 * notes what it was asked. A run calls Prelude once, then BeforeFrame before each frame until it
 * returns false, or GameEnded if the game stops first. The verdict is then read from failures and
 * ExitCode.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/app/ScenarioRunner.h"
#include "platform/app/ScenarioScript.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"

using namespace platform;

namespace {

TEST(ScenarioScript, SplitsQuotedWordsAndComments) {
    // Outside quotes a # starts a comment; inside them it is plain text, and a backslash before a
    // quote keeps that quote as part of the word.
    const auto words = SplitScenarioWords(R"(expect text timerText "6:0"  # the first display)");
    ASSERT_TRUE(words);
    EXPECT_EQ(*words, (std::vector<std::string>{"expect", "text", "timerText", "6:0"}));
    EXPECT_EQ(*SplitScenarioWords(R"(expect log "say \"hi\" # not a comment")"),
              (std::vector<std::string>{"expect", "log", "say \"hi\" # not a comment"}));
    // An unclosed quote yields no word list at all, rather than the words found so far.
    EXPECT_FALSE(SplitScenarioWords(R"(expect log "open)"));
}

TEST(ScenarioScript, RejectsBadLinesWithFileAndLine) {
    struct Case {
        const char* line;
    } cases[] = {{"wait"}, {"wait soon"}, {"wait -1"}, {"frames 1.5"}, {"click"}, {"slide lifterSlider high"},
                 {"set-key CurrentLevel five"}, {"clock 30h"}, {"teleport cars0 1 2 3"}, {"expect"},
                 {"expect colour red"}, {"expect active pausePanel maybe"}, {"expect key LevelLock"}, {"jump"},
                 {"key"}, {"key F13"}, {"key Escape Return"}, {"touch-down 10 Gas"}, {"touch-down 0"},
                 {"touch-up 0 Gas"}, {"touch-move -1 Gas"}, {"expect pressed Gas maybe"}};
    for (const Case& c : cases) {
        // Each bad line comes third, after a good line and a comment, so the reported number shows
        // that comment lines are counted.
        const ScenarioParse p = ParseScenarioText(std::string("frames 1\n# note\n") + c.line + "\n", "s.scn");
        // rfind with position 0 can match only at the start, so this asks whether the error begins
        // with the file and line.
        EXPECT_EQ(p.error.rfind("s.scn:3: ", 0), 0u) << c.line << " -> " << p.error;
    }
    // The clock shift needs its sign, as the bare 30h above is refused, and teleport needs a
    // fourth number after the three coordinates.
    EXPECT_EQ(ParseScenarioText("set-key CurrentLevel 5\nclock +30h\nteleport cars0 -344.2 2.3 -132.1 90\nkey Tab\n", "ok").error,
              "");
}

// Numbers the game cannot hold are caught at parse time, naming the line, before any
// of them can abort the game, count a wait down forever or land in a key wrapped round.
TEST(ScenarioScript, RefusesNumbersOutOfTheirRange) {
    // Several entries sit just past a limit: 86400 s is the longest wait, which at sixty frames a
    // second is 5184000 frames, and keys end at 2147483647 and -2147483649 + 1. 1e39 is finite as
    // a double but too large for a float, and 4294967298 would wrap round to 2. The last entry is
    // refused because expect quit must be the final line, and the error names that line rather
    // than the one after it.
    const char* lines[] = {"wait 1e-310",
                           "wait inf",
                           "wait nan",
                           "wait 1e300",
                           "wait 86401",
                           "frames 99999999999999999999",
                           "frames 5184001",
                           "wait-until active Gas true 1e39",
                           "expect time-scale 1e39",
                           "expect time-scale -1",
                           "teleport cars0 1e39 0 0 0",
                           "teleport cars0 0 0 0 inf",
                           "teleport-near cars0 truck 1e-320",
                           "slide lifterSlider 1e39",
                           "drag touchPad nan 0",
                           "clock +1e-310h",
                           "clock +1e300d",
                           "clock +infh",
                           "set-key LevelLock 4294967298",
                           "set-key LevelLock 2147483648",
                           "expect key LevelLock 4294967296",
                           "expect key LevelLock -2147483649",
                           "expect quit now",
                           "expect quit\nframes 1"};
    for (const char* line : lines) {
        const ScenarioParse p = ParseScenarioText(std::string("frames 1\n# note\n") + line + "\n", "s.scn");
        EXPECT_EQ(p.error.rfind("s.scn:3: ", 0), 0u) << line << " -> " << p.error;
        // One bad line voids the whole script, including the good first line, so nothing of it can
        // be run.
        EXPECT_TRUE(p.commands.empty()) << line;
    }
    // The limits themselves are still allowed, as are shifts back by 36500 days.
    const ScenarioParse edges = ParseScenarioText(
        "set-key LevelLock -2147483648\nexpect key LevelLock 2147483647\nwait 86400\nclock -36500d\nexpect quit\n",
        "edges");
    ASSERT_EQ(edges.error, "");
    EXPECT_EQ(edges.commands[0].whole, INT32_MIN);
    EXPECT_EQ(edges.commands[1].whole, INT32_MAX);
    EXPECT_EQ(edges.commands[2].frames, 86400 * 60);
    // Widened to 64 bits before multiplying, since 36500 * 86400 is already more than a 32-bit int
    // holds.
    EXPECT_EQ(edges.commands[3].ticks, -int64_t{36500} * 86400 * kTicksPerSecond);
}

TEST(ScenarioScript, AFolderOrAMissingFileIsNotAScript) {
    const auto folder = std::filesystem::temp_directory_path();
    // Both problems come back in the error text, and each is worded differently so the two can be
    // told apart.
    EXPECT_NE(ParseScenario(folder).error.find("is a folder"), std::string::npos);
    EXPECT_NE(ParseScenario(folder / "brevlo-no-such-script.scn").error.find("cannot read"), std::string::npos);
}

// Records what the runner asks of the game.
class FakeActions final : public ScenarioActions {
public:
    // A real world, so the runner's lookups by name and its checks of active objects work on real
    // objects.
    World w;
    std::vector<std::string> calls;
    Ticks shifted = 0;
    World& world() override { return w; }
    std::string PointerDown(SceneObject& t, int id) override { return Note("down " + t.name(), id); }
    std::string PointerUp(SceneObject& t, int id) override { return Note("up " + t.name(), id); }
    std::string Slide(SceneObject& t, float v, int id) override { return Note("slide " + t.name(), id); }
    std::string Drag(SceneObject& t, Vec2, int id) override { return Note("drag " + t.name(), id); }
    std::string PointerMove(SceneObject& t, int id) override { return Note("move " + t.name(), id); }
    std::string Teleport(SceneObject& t, Vec3, float) override { return Note("teleport " + t.name(), 0); }
    // A non-empty text is a failure, so every screenshot line fails here; the test of failing
    // lines relies on that.
    std::string Screenshot(const std::filesystem::path&) override { return "no renderer"; }
    // Adds the shifts up instead of moving any clock.
    void ShiftClock(Ticks d) override { shifted += d; }
    bool HasEvent(std::string_view) override { return false; }

private:
    // Records the action and its pointer, for example "down Gas #100", and returns an empty text,
    // which the runner takes as success.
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
    // The store is a member of this fixture and is destroyed after this call, so Prefs must let go
    // of it first.
    void TearDown() override { Prefs::Install(nullptr); }

    // Runs a script to its end; returns how many frames it asked for.
    int Play(const std::string& text) {
        ScenarioParse parse = ParseScenarioText(text, "t.scn");
        EXPECT_EQ(parse.error, "");
        // Kept in a member, so that a test can still ask for failures and the exit code once Play
        // has returned.
        runner = std::make_unique<ScenarioRunner>(std::move(parse.commands), "t.scn", actions);
        runner->Prelude();
        int frames = 0;
        while (runner->BeforeFrame()) ++frames;
        return frames;
    }

    MemoryStore store;
    FakeActions actions;
    // Declared after actions, which it is given by reference, so it is destroyed before them.
    std::unique_ptr<ScenarioRunner> runner;
};

TEST_F(RunnerTest, WaitsCountFramesAtSixtyHertz) {
    // 6.5 s at sixty frames a second is 390 frames, and a wait of 0 still takes one.
    EXPECT_EQ(Play("wait 6.5\nframes 3\nwait 0\n"), 390 + 3 + 1);
    EXPECT_EQ(runner->ExitCode(), 0);
}

TEST_F(RunnerTest, WaitUntilStopsWaitingOnceTheConditionHoldsOrFailsAtItsLimit) {
    SceneObject& panel = actions.w.CreateObject("levelCompletePanel");
    panel.SetActive(false);
    ScenarioParse parse = ParseScenarioText("wait-until active levelCompletePanel true 10\nframes 1\n", "u.scn");
    ScenarioRunner r(std::move(parse.commands), "u.scn", actions);
    r.Prelude();
    // Half a second of the ten allowed, with the panel still hidden: each call has to ask for
    // another frame.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(r.BeforeFrame());
    panel.SetActive(true);
    // The call that finds the condition true goes straight on to the next line, so no frame is
    // lost between them.
    EXPECT_TRUE(r.BeforeFrame()) << "the frames line runs next";
    EXPECT_FALSE(r.BeforeFrame());
    EXPECT_EQ(r.ExitCode(), 0);

    // Gas stays active, so the wait uses up its limit: 0.5 s is 30 frames, then the line fails and
    // the script is over.
    EXPECT_EQ(Play("wait-until active Gas false 0.5\n"), 30);
    EXPECT_EQ(runner->ExitCode(), 1);
    EXPECT_EQ(runner->failures()[0].rfind("t.scn:1: Gas did not become inactive in time", 0), 0u);
}

TEST_F(RunnerTest, HeldControlsKeepTheirOwnPointers) {
    Play("press Gas\npress Brake\nframes 1\nrelease Gas\nclick Gas\nrelease Brake\n");
    // Held controls take ids from 100 upwards. Releasing Gas frees 100, and the click, a press and
    // a release in one, takes it again while Brake keeps 101.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"down Gas #100", "down Brake #101", "up Gas #100",
                                                       "down Gas #100", "up Gas #100", "up Brake #101"}));
    EXPECT_EQ(runner->ExitCode(), 0);
}

TEST_F(RunnerTest, FingersSlideFromControlToControlAndLiftWhereTheyAre) {
    Play("touch-down 0 Gas\ntouch-down 1 Brake\nframes 1\ntouch-move 0 Brake\ntouch-up 0\ntouch-up 1\n"
         "touch-up 1\ntouch-move 2 Gas\ntouch-down 1 Gas\ntouch-down 1 Gas\n");
    // Finger 0 went down on Gas but is lifted from Brake, because touch-up acts on the control the
    // finger was last moved to. The three refused lines leave no call behind.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"down Gas #0", "down Brake #1", "move Brake #0", "up Brake #0",
                                                       "up Brake #1", "down Gas #1"}));
    ASSERT_EQ(runner->failures().size(), 3u);
    EXPECT_EQ(runner->failures()[0].rfind("t.scn:7: finger 1 is not down", 0), 0u);
    EXPECT_EQ(runner->failures()[1].rfind("t.scn:8: finger 2 is not down", 0), 0u);
    EXPECT_EQ(runner->failures()[2].rfind("t.scn:10: finger 1 is already down", 0), 0u);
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

// A game that ends by itself fails the first line that did not run to its end, unless
// the script said it would quit with `expect quit` as its last line.
TEST_F(RunnerTest, AGameThatEndsEarlyFailsTheFirstLineNotRun) {
    struct Case {
        const char* script;
        int framesBeforeTheGameEnds;
        const char* failure;  // nullptr when the run holds
    } cases[] = {
        {"frames 2\nexpect scene TovoBoot\n", 1, "t.scn:1: the game ended before this wait was over"},
        {"frames 1\nclick Gas\nframes 1\n", 1, "t.scn:2: the game ended before this line ran"},
        {"wait-until active Nothing true 5\n", 3, "t.scn:1: the game ended while this line was waiting"},
        {"click Gas\nexpect quit\n", 2, nullptr},
        {"click Gas\nexpect quit\n", 500, "t.scn:2: the game did not quit"},
    };
    for (const Case& c : cases) {
        ScenarioParse parse = ParseScenarioText(c.script, "t.scn");
        ASSERT_EQ(parse.error, "") << c.script;
        ScenarioRunner r(std::move(parse.commands), "t.scn", actions);
        r.Prelude();
        int frames = 0;
        bool scriptOver = false;
        for (; frames < c.framesBeforeTheGameEnds; ++frames)
            if (!r.BeforeFrame()) {
                scriptOver = true;
                break;
            }
        // Told only when the script was still running; a script that reached its end has its
        // verdict already.
        if (!scriptOver) r.GameEnded();
        if (!c.failure) {
            EXPECT_EQ(r.ExitCode(), 0) << c.script;
        } else {
            // Just the first line not finished is reported, not the ones after it.
            ASSERT_EQ(r.failures().size(), 1u) << c.script;
            EXPECT_EQ(r.failures()[0].rfind(c.failure, 0), 0u) << r.failures()[0];
        }
    }
}

TEST_F(RunnerTest, PreludeEditsTheStoreBeforeTheFirstFrame) {
    ScenarioParse parse = ParseScenarioText("set-key CurrentLevel 5\nset-text-key SavedTime garbage\nclick Gas\n", "p");
    ScenarioRunner r(std::move(parse.commands), "p", actions);
    // Stops short of BeforeFrame, so whatever has changed by now was done by Prelude alone.
    r.Prelude();
    EXPECT_EQ(store.GetInt("CurrentLevel"), 5);
    // The text is stored as written; whether it makes sense as a time is not checked here.
    EXPECT_EQ(store.GetString("SavedTime"), "garbage");
    EXPECT_TRUE(actions.calls.empty()) << "actions wait for the first frame";
}

}  // namespace
