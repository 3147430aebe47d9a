#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/Options.h"

using namespace platform;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

const char* GameBin() {
    if (const char* bin = std::getenv("BREVLO_BIN")) return bin;
    return BREVLO_BIN_PATH;
}

// Runs the game binary with the given arguments.
Outcome RunGame(const std::string& args) {
    const char* bin = GameBin();
    const std::string command = std::string(bin) + " " + args + " 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) out.output += buf.data();
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::filesystem::path WriteScript(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / ("brevlo-test-" + name + ".scn");
    std::ofstream(path) << text;
    return path;
}

class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(GameBin())) GTEST_SKIP() << "no game binary at " << GameBin();
    }
};

TEST(CommandLine, ParsesEveryOptionAndRejectsNonsense) {
    const auto ok = ParseCommandLine({"--headless", "--window", "800x600", "--data-dir", "/tmp/x", "--clock",
                                      "2024-03-01T12:00:00Z", "--scene", "track", "--demo"});
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.display, DisplayMode::Headless);
    EXPECT_EQ(ok.options.width, 800);
    EXPECT_EQ(*ok.options.scene, "track");
    EXPECT_TRUE(ok.options.demo);
    EXPECT_FALSE(ok.options.gles);
    EXPECT_TRUE(ParseCommandLine({"--offscreen", "--gles"}).options.gles);

    const std::vector<std::vector<std::string_view>> bad = {
        {"--bogus"}, {"--window", "big"}, {"--window", "10x10"}, {"--data-dir"}, {"--clock", "yesterday"},
        {"--offscreen", "--headless"}, {"--script", "--headless"}, {"--gles", "--headless"}};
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
    const auto script = WriteScript("broken", "frames 2\n\nwait soon\n");
    const Outcome o = RunGame("--headless --script " + script.string());
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.output.find(script.string() + ":3:"), std::string::npos) << o.output;
}

TEST_F(GameBinary, SecondGameOnTheSameDataDirExits3AndLeavesTheSavesAlone) {
    const auto dir = std::filesystem::temp_directory_path() / ("brevlo-test-twice-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // The first game plays in real time until told to stop.
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        execl(GameBin(), "brevlo", "--headless", "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 200 && !std::filesystem::exists(dir / "brevlo.log"); ++i) usleep(20000);
    usleep(200000);
    const auto quick = WriteScript("quick", "set-key Marker 99\nframes 1\n");
    const Outcome o = RunGame("--headless --data-dir " + dir.string() + " --script " + quick.string());
    EXPECT_EQ(o.exitCode, 3) << o.output;
    EXPECT_NE(o.output.find("already running"), std::string::npos) << o.output;

    // The first game stops cleanly on SIGTERM, and the second one wrote nothing.
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto check = WriteScript("check", "expect key Marker 0\n");
    EXPECT_EQ(RunGame("--headless --data-dir " + dir.string() + " --script " + check.string()).exitCode, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
