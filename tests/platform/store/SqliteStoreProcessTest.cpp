// SqliteStore across real processes: a second copy of the game, and a game killed while
// it saves. The children are forked and leave with _exit so no test machinery runs twice.
#include "platform/store/SqliteStore.h"
#include "platform/services/Log.h"

#include "platform/store/SqliteFile.h"
#include "platform/store/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

class SqliteStoreProcess : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    TempDir dir;
};

// Runs Open in a child process and returns its status, or -1 when the child died oddly.
int StatusOfOpenInChild(const fs::path& dataDir) {
    const pid_t pid = fork();
    if (pid == 0) {
        int code;
        {
            SqliteStore::OpenResult result = SqliteStore::Open(dataDir);
            code = static_cast<int>(result.status);
        }
        _exit(code);
    }
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
    return WEXITSTATUS(wstatus);
}

std::set<std::string> Listing(const fs::path& path) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) names.insert(entry.path().filename());
    return names;
}

TEST_F(SqliteStoreProcess, SecondCopyIsLockedOutAndLeavesTheFileAlone) {
    SqliteStore::OpenResult first = SqliteStore::Open(dir.Path());
    ASSERT_EQ(first.status, SqliteStore::OpenStatus::Opened) << first.message;
    first.store->SetInt("CurrentLevel", 6);
    first.store->Commit();
    const std::string db = dir.Read("progress.db");
    const std::string wal = dir.Read("progress.db-wal");
    const std::set<std::string> names = Listing(dir.Path());
    ASSERT_FALSE(wal.empty()) << "the committed frame should still sit in the WAL";

    EXPECT_EQ(StatusOfOpenInChild(dir.Path()), static_cast<int>(SqliteStore::OpenStatus::Locked));
    EXPECT_EQ(dir.Read("progress.db"), db);
    EXPECT_EQ(dir.Read("progress.db-wal"), wal);
    EXPECT_EQ(Listing(dir.Path()), names);

    // Closing the first copy releases the lock for the next one.
    first.store.reset();
    EXPECT_EQ(StatusOfOpenInChild(dir.Path()), static_cast<int>(SqliteStore::OpenStatus::Opened));
}

constexpr int kIntsPerFrame = 20;

std::string FrameKey(int32_t frame, int i) { return "frame" + std::to_string(frame) + "." + std::to_string(i); }
std::string FrameText(int32_t frame) { return "frame " + std::to_string(frame) + " said 'hi'; \"bye\""; }

// The child: plays frames forever, each writing fresh keys, and reports every frame number
// once its Commit has returned. Continues from what an earlier child left.
[[noreturn]] void WriteFramesUntilKilled(const fs::path& dataDir, int reportFd) {
    SqliteStore::OpenResult result = SqliteStore::Open(dataDir);
    if (!result.store) _exit(2);
    SqliteStore& store = *result.store;
    for (int32_t frame = store.GetInt("lastFrame") + 1;; ++frame) {
        for (int i = 0; i < kIntsPerFrame; ++i) store.SetInt(FrameKey(frame, i), frame * 100 + i);
        store.SetString("text" + std::to_string(frame), FrameText(frame));
        store.SetInt("lastFrame", frame);
        store.Commit();
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(3);
    }
}

TEST_F(SqliteStoreProcess, KillDuringPlayLosesNoCommittedFrame) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<useconds_t> pause(0, 3000);
    int32_t reported = 0;  // highest frame any child said it committed
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteFramesUntilKilled(dir.Path(), fds[1]);
        }
        close(fds[1]);

        // Let it play a while, kill it wherever it is, then collect the reports that were
        // already in flight. The random pause keeps the kill from always landing just
        // after a report, at the start of a frame, where there is nothing to tear.
        const int32_t target = reported + 150;
        int32_t frame = 0;
        while (reported < target && read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
        usleep(pause(random));
        kill(pid, SIGKILL);
        while (read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
        close(fds[0]);
        int wstatus = 0;
        ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) << "the writer stopped on its own";
        ASSERT_GE(reported, target);

        // The file as the killed process left it, before the store recovers anything.
        {
            SqliteFile file(dir / "progress.db");
            EXPECT_EQ(file.Query("PRAGMA integrity_check"), "ok");
        }

        SqliteStore::OpenResult reopened = SqliteStore::Open(dir.Path());
        ASSERT_EQ(reopened.status, SqliteStore::OpenStatus::Opened) << reopened.message;
        const SqliteStore& store = *reopened.store;
        const int32_t last = store.GetInt("lastFrame");
        ASSERT_GE(last, reported);
        // Every frame up to the last committed one is whole; the one being written when the
        // kill came left nothing behind.
        for (int32_t f = 1; f <= last + 1; ++f) {
            const bool expected = f <= last;
            int present = store.HasKey("text" + std::to_string(f));
            for (int i = 0; i < kIntsPerFrame; ++i) {
                const std::string key = FrameKey(f, i);
                present += store.HasKey(key);
                if (expected) {
                    ASSERT_EQ(store.GetInt(key, -1), f * 100 + i) << key;
                }
            }
            ASSERT_EQ(present, expected ? kIntsPerFrame + 1 : 0) << "frame " << f;
            if (expected) {
                ASSERT_EQ(store.GetString("text" + std::to_string(f)), FrameText(f));
            }
        }
        reported = last;
    }
}

}  // namespace
}  // namespace platform
