/*
 * Checks the command line twice over: the parser in this process, and the built game as a child
 * process whose exit code and output are read. The child tests write small scenario files to the
 * temporary folder, run the game headless on them and compare codes: 0 when the script holds, 1
 * when an expectation fails, 2 for bad input and 3 when another game holds the data folder. They
 * also look at what the game leaves on disk. If there is no binary to run, those tests are
 * skipped.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Options.h"
#include "platform/store/SqliteStore.h"

using namespace platform;

namespace {

struct Outcome {
    // Stays -1 when the game could not be started or did not exit normally, so it matches none of
    // the codes the tests expect.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// The environment variable wins over the path compiled in, so the tests can be pointed at another
// build without compiling again.
const char* GameBin() {
    if (const char* bin = std::getenv("BREVLO_BIN")) return bin;
    return BREVLO_BIN_PATH;
}

// Runs the game binary with the given arguments.
Outcome RunGame(const std::string& args) {
    const char* bin = GameBin();
    // The line goes through a shell, so an argument that is empty or holds spaces must arrive
    // already quoted, as in --data-dir ''.
    const std::string command = std::string(bin) + " " + args + " 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    // A line longer than the buffer arrives in pieces, which are joined again in output.
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) out.output += buf.data();
    // pclose waits for the child and returns a wait status, not an exit code, so the code has to
    // be taken out with the macros below.
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The file name depends on the name alone, so a second script of the same name replaces the first.
// Each test uses names of its own.
std::filesystem::path WriteScript(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / ("brevlo-test-" + name + ".scn");
    // The stream is a temporary: it is closed, and its text written out, at the end of this
    // statement, before a game opens the file.
    std::ofstream(path) << text;
    return path;
}

class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!std::filesystem::exists(GameBin())) GTEST_SKIP() << "no game binary at " << GameBin();
    }
};

TEST(CommandLine, ParsesEveryOptionAndRejectsNonsense) {
    EXPECT_EQ(ParseCommandLine({"--clock", "2024-02-29T23:59:60+14:00"}).error, "") << "a leap day and a leap second";
    const auto ok = ParseCommandLine({"--headless", "--window", "800x600", "--data-dir", "/tmp/x", "--clock",
                                      "2024-03-01T12:00:00Z", "--scene", "track", "--demo"});
    // Asserted, because the scene option is dereferenced below and holds a value only if parsing
    // went through.
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.display, DisplayMode::Headless);
    EXPECT_EQ(ok.options.width, 800);
    EXPECT_EQ(*ok.options.scene, "track");
    EXPECT_TRUE(ok.options.demo);
    EXPECT_FALSE(ok.options.gles);
    EXPECT_TRUE(ParseCommandLine({"--offscreen", "--gles"}).options.gles);

    // These cover unknown options, missing or empty values, sizes that are no size or too small,
    // options that exclude each other, and instants that do not exist, such as 29 February 2023 or
    // an offset with 99 minutes. In "--script --headless" the second option is not swallowed as
    // the script's name.
    const std::vector<std::vector<std::string_view>> bad = {
        {"--bogus"}, {"--window", "big"}, {"--window", "10x10"}, {"--data-dir"}, {"--clock", "yesterday"},
        {"--offscreen", "--headless"}, {"--script", "--headless"}, {"--gles", "--headless"}, {"--data-dir", ""}, {"--script", ""},
        {"--clock", "2024-02-31T00:00:00Z"}, {"--clock", "2023-02-29T12:00:00Z"}, {"--clock", "2024-04-31T00:00:00Z"},
        {"--clock", "2024-03-01T00:00:00-23:99"}, {"--clock", "2024-03-01T00:00:00+24:00"},
        {"--clock", "0000-01-01T00:00:00Z"}};
    for (const auto& args : bad) EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
}

TEST_F(GameBinary, BadCommandLinePrintsUsageAndExits2) {
    const Outcome o = RunGame("--no-such-flag");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.output.find("usage:"), std::string::npos);
}

TEST_F(GameBinary, FalseExpectationExits1AndNamesTheLine) {
    const auto script = WriteScript("false", "frames 2\nexpect scene TovoBoot\nexpect scene Nowhere\n");
    const Outcome o = RunGame("--headless --script " + script.string());
    EXPECT_EQ(o.exitCode, 1) << o.output;
    EXPECT_NE(o.output.find(script.string() + ":3:"), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find(script.string() + ":2:"), std::string::npos) << o.output;
}

TEST_F(GameBinary, UnparsableScenarioLineExits2WithFileAndLine) {
    // The empty second line counts, which makes the broken line number 3. A line that cannot be
    // parsed gives 2, not the 1 of a failed expectation.
    const auto script = WriteScript("broken", "frames 2\n\nwait soon\n");
    const Outcome o = RunGame("--headless --script " + script.string());
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.output.find(script.string() + ":3:"), std::string::npos) << o.output;
}

// Each way of handing the game a bad folder, file or script line: a clear message and
// exit 2, before anything is written anywhere.
TEST_F(GameBinary, BadInputsExit2WithTheReason) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("brevlo-test-bad-" + std::to_string(getpid()));
    // A folder with a script's file extension, so the name alone does not give it away.
    std::filesystem::create_directories(root / "scripts.scn");
    std::ofstream(root / "file") << "not a folder";
    const auto ok = WriteScript("ok", "frames 1\n");
    // 1e-310 is a positive number, but below the normal range of a double.
    const auto tiny = WriteScript("tiny", "frames 1\nwait 1e-310\n");
    // 2^32 + 2, which would turn into 2 if it were cut to 32 bits.
    const auto wide = WriteScript("wide", "set-key LevelLock 4294967298\n");
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"--script " + (root / "scripts.scn").string(), "is a folder, not a scenario"},
        {"--data-dir " + (root / "file").string() + " --script " + ok.string(), "is a file, not a folder"},
        {"--data-dir " + (root / "file" / "below").string() + " --script " + ok.string(), "cannot be made"},
        {"--data-dir '' --script " + ok.string(), "--data-dir needs a folder"},
        {"--clock 2024-02-31T00:00:00Z --script " + ok.string(), "--clock wants a real instant"},
        {"--clock 2024-03-01T00:00:00-23:99 --script " + ok.string(), "--clock wants a real instant"},
        {"--script " + tiny.string(), tiny.string() + ":2: wait takes seconds"},
        {"--script " + wide.string(), wide.string() + ":1: set-key takes a key and a 32-bit whole number"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunGame("--headless " + c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args << "\n" << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << c.args << "\n" << o.output;
    }
    // The child inherits this process's current folder, so a log written to a relative path would
    // land here.
    EXPECT_FALSE(std::filesystem::exists("brevlo.log")) << "no log in the current folder";
    std::filesystem::remove_all(root);
}

// The main menu's Exit quits at once: a script that clicks it holds only when its last
// line says the game is meant to quit, and either way its scratch folder is removed, as
// are stale ones of runs that were killed.
TEST_F(GameBinary, AScriptEndingInAQuitSaysSoAndLeavesNoScratchFolder) {
    // Becomes the children's temporary folder through TMPDIR, so the listing at the end sees only
    // what these runs left behind.
    const auto tmp = std::filesystem::temp_directory_path() / ("brevlo-test-tmp-" + std::to_string(getpid()));
    std::filesystem::create_directories(tmp);
    // Left by runs killed outright, two hours ago: one is free to go, one a game still holds.
    const auto staleDir = tmp / "brevlo-scenario-stale", heldDir = tmp / "brevlo-scenario-held";
    std::filesystem::create_directories(staleDir);
    // This process keeps the folder's saves open, standing in for a running game. The store must
    // stay open until the listing has been checked.
    SqliteStore::OpenResult holder = SqliteStore::Open(heldDir);
    ASSERT_EQ(holder.status, SqliteStore::OpenStatus::Opened) << holder.message;
    // The times are set back after the store was opened, since creating files in the folder would
    // make it look new again.
    for (const auto& dir : {staleDir, heldDir})
        std::filesystem::last_write_time(dir, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    // The menu's Exit asks first; Yes quits.
    const auto meant = WriteScript("meant", "frames 2\nclick Exit\nframes 1\nclick Yes\nexpect quit\n");
    const auto unmeant =
        WriteScript("unmeant", "frames 2\nclick Exit\nframes 1\nclick Yes\nframes 5\nexpect scene TovoMainMenu\n");
    // Placed before the command, the assignment applies to that command only and leaves this
    // process's environment alone.
    const std::string env = "TMPDIR=" + tmp.string() + " ";
    const std::string bin = GameBin();

    // Works like RunGame, but puts the TMPDIR setting in front of the binary.
    auto run = [&](const std::string& args) {
        Outcome out;
        FILE* pipe = popen((env + bin + " --headless " + args + " 2>&1").c_str(), "r");
        std::array<char, 512> buf{};
        while (pipe && fgets(buf.data(), buf.size(), pipe)) out.output += buf.data();
        const int status = pipe ? pclose(pipe) : -1;
        out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
    };
    const Outcome held = run("--scene TovoMainMenu --script " + meant.string());
    EXPECT_EQ(held.exitCode, 0) << held.output;
    const Outcome failed = run("--scene TovoMainMenu --script " + unmeant.string());
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find(unmeant.string() + ":5: the game ended before"), std::string::npos)
        << failed.output;
    // A run refused for an unknown scene must clean up its scratch folder too.
    const Outcome noScene = run("--scene NoSuchScene --script " + meant.string());
    EXPECT_EQ(noScene.exitCode, 2) << noScene.output;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(tmp)) left.push_back(entry.path().filename());
    // The stale folder and those of the three runs are gone; the held one has the same old time
    // stamp and is spared because its store is open.
    EXPECT_EQ(left, std::vector<std::string>{"brevlo-scenario-held"}) << "scratch folders outlived their runs";
    // Closes the store before its folder is deleted.
    holder.store.reset();
    std::filesystem::remove_all(tmp);
}

TEST_F(GameBinary, SecondGameOnTheSameDataDirExits3AndLeavesTheSavesAlone) {
    const auto dir = std::filesystem::temp_directory_path() / ("brevlo-test-twice-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, above all an old log that
    // would satisfy the wait below too early.
    std::filesystem::remove_all(dir);
    // The first game plays in real time until told to stop.
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // Without a script the game does not end by itself, so it keeps the data folder until it
        // gets the signal.
        execl(GameBin(), "brevlo", "--headless", "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves at once, without running the exit handlers or
        // flushing the buffers copied from the test process.
        _exit(127);
    }
    // The first game holds the saves once its log says so; up to 10 s on a busy machine.
    auto opened = [&] {
        std::ifstream log(dir / "brevlo.log");
        std::string line;
        while (std::getline(log, line))
            if (line.find("saved progress: opened") != std::string::npos) return true;
        return false;
    };
    for (int i = 0; i < 500 && !opened(); ++i) usleep(20000);
    // Stops and reaps the child before FAIL, which returns from the test and would leave the game
    // running.
    if (!opened()) {
        kill(first, SIGTERM);
        waitpid(first, nullptr, 0);
        FAIL() << "the first game never logged that it opened its saves";
    }
    // If the second game got as far as the saves, Marker would be 99 in the last check.
    const auto quick = WriteScript("quick", "set-key Marker 99\nframes 1\n");
    const Outcome o = RunGame("--headless --data-dir " + dir.string() + " --script " + quick.string());
    EXPECT_EQ(o.exitCode, 3) << o.output;
    EXPECT_NE(o.output.find("already running"), std::string::npos) << o.output;

    // The first game stops cleanly on SIGTERM, and the second one wrote nothing.
    kill(first, SIGTERM);
    int status = 0;
    // The first game must be gone before the check below, which would otherwise be turned away
    // with code 3 itself.
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // A key that was never written reads as 0.
    const auto check = WriteScript("check", "expect key Marker 0\n");
    EXPECT_EQ(RunGame("--headless --data-dir " + dir.string() + " --script " + check.string()).exitCode, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
