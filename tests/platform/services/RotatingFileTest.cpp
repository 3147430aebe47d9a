#include "platform/services/RotatingFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/Analytics.h"
#include "platform/services/Log.h"
#include "platform/services/WallClock.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "brevlo-rotate-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path path;
};

// However much is written, the file and its one older copy stay within their bound, and
// the newest lines are always in the file itself.
TEST(RotatingFile, KeepsOneOlderFileAndNeverOutgrowsItsBound) {
    Folder folder;
    RotatingFile file(folder.path / "game.log", 100);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(file.AppendLine("line " + std::to_string(i) + " of the session"));
    const std::string now = folder.Read("game.log"), before = folder.Read("game.log.1");
    EXPECT_LE(now.size(), 100u);
    EXPECT_LE(before.size(), 100u);
    EXPECT_NE(now.find("line 49 of the session\n"), std::string::npos);
    EXPECT_EQ(now.rfind("line ", 0), 0u) << "a rotation cuts between lines";
    EXPECT_FALSE(fs::exists(folder.path / "game.log.2"));

    // A file left by an earlier session counts towards the bound; a line longer than the
    // bound still goes in whole, on its own.
    RotatingFile again(folder.path / "game.log", 100);
    const std::string wide(150, 'x');
    ASSERT_TRUE(again.AppendLine(wide));
    EXPECT_EQ(folder.Read("game.log"), wide + "\n");
    EXPECT_EQ(folder.Read("game.log.1"), now);
}

TEST(RotatingFile, AFolderThatCannotTakeTheFileSaysSo) {
    RotatingFile file("/proc/brevlo-no-such-folder/game.log");
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.AppendLine("lost"));
}

// The analytics file's times are the game's wall clock, so a run under --clock shows the
// instant it plays at rather than the machine's.
TEST(JsonlAnalytics, StampsEventsWithTheGamesClock) {
    Folder folder;
    FakeClock clock(*ParseIsoInstant("2024-03-01T12:00:00Z"));
    WallClock::SetCurrent(&clock);
    {
        JsonlAnalytics analytics(folder.path / "analytics.jsonl");
        analytics.LogEvent("GP_Success_1");
        clock.Advance(90 * kTicksPerSecond + kTicksPerSecond / 2);
        analytics.LogEvent("say \"hi\"");
    }
    WallClock::SetCurrent(nullptr);
    EXPECT_EQ(folder.Read("analytics.jsonl"),
              "{\"t\":\"2024-03-01T12:00:00Z\",\"event\":\"GP_Success_1\"}\n"
              "{\"t\":\"2024-03-01T12:01:30Z\",\"event\":\"say \\\"hi\\\"\"}\n");
}

}  // namespace
