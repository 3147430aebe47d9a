// SqliteStore across real processes: a second copy of the game, and a game killed while
// it saves. The children are forked and leave with _exit so no test machinery runs twice.
#include "platform/store/SqliteStore.h"
#include "platform/services/Log.h"

#include "platform/store/SqliteFile.h"
#include "platform/store/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace platform {
namespace {

namespace fs = std::filesystem;

class SqliteStoreProcess : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    TempDir dir;
};

// Runs `body` in a child process and returns its exit code, or -1 when it died oddly.
template <class Body>
int ExitCodeOfChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
    return WEXITSTATUS(wstatus);
}

// Runs Open in a child process and returns its status, or -1 when the child died oddly.
int StatusOfOpenInChild(const fs::path& dataDir) {
    return ExitCodeOfChild([&] {
        SqliteStore::OpenResult result = SqliteStore::Open(dataDir);
        return static_cast<int>(result.status);
    });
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

// The lock lives on the folder, so a lock file deleted under a running game (by hand, or
// by a cleaner) does not let a second copy in.
TEST_F(SqliteStoreProcess, DeletingTheLockFileDoesNotLetASecondCopyIn) {
    SqliteStore::OpenResult first = SqliteStore::Open(dir.Path());
    ASSERT_EQ(first.status, SqliteStore::OpenStatus::Opened) << first.message;
    ASSERT_TRUE(fs::remove(dir / "progress.db.lock"));
    EXPECT_EQ(StatusOfOpenInChild(dir.Path()), static_cast<int>(SqliteStore::OpenStatus::Locked));
    first.store.reset();
    EXPECT_EQ(StatusOfOpenInChild(dir.Path()), static_cast<int>(SqliteStore::OpenStatus::Opened));
}

// Saves in a folder the player cannot write (a read-only mount, a copied-over folder)
// still load: the game plays on with them and writes nothing. Root may write anywhere,
// so as root the child plays as nobody.
TEST_F(SqliteStoreProcess, UnwritableFolderOpensTheSavesReadOnly) {
    {
        SqliteStore::OpenResult result = SqliteStore::Open(dir.Path());
        ASSERT_EQ(result.status, SqliteStore::OpenStatus::Opened) << result.message;
        result.store->SetInt("LevelLock", 4);
    }
    const std::string before = dir.Read("progress.db");
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    const int code = ExitCodeOfChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        SqliteStore::OpenResult result = SqliteStore::Open(dir.Path());
        if (result.status != SqliteStore::OpenStatus::Opened) return 11;
        if (!result.store->readOnly()) return 12;
        if (result.store->GetInt("LevelLock") != 4) return 13;
        if (result.message.find("nothing will be saved") == std::string::npos) return 14;
        result.store->SetInt("LevelLock", 5);
        result.store->Commit();
        if (result.store->GetInt("LevelLock") != 5) return 15;  // the session itself goes on
        return 0;
    });
    ASSERT_EQ(chmod(dir.Path().c_str(), 0700), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("progress.db"), before);
}

// Another program holding the write lock while the game closes: the last commit waits
// for it and saves, where a frame's commit gives up within milliseconds. Held for good,
// the lock defeats even the last commit, and the log then names what was lost.
TEST_F(SqliteStoreProcess, LastCommitWaitsOutABusyFileOrNamesWhatItLost) {
    struct Case {
        int holdMs;  // -1: until after the store has closed
        bool saved;
    } cases[] = {{700, true}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("held for " + std::to_string(c.holdMs) + " ms");
        TempDir folder;
        SqliteStore::OpenResult result = SqliteStore::Open(folder.Path());
        ASSERT_EQ(result.status, SqliteStore::OpenStatus::Opened) << result.message;
        SqliteFile outsider(folder / "progress.db");
        outsider.Exec("BEGIN IMMEDIATE");
        result.store->SetInt("LevelLock", 3);
        result.store->SetString("SavedTime", "x");
        result.store->Commit();  // busy: kept for later
        std::thread release;
        if (c.holdMs >= 0)
            release = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
                outsider.Exec("ROLLBACK");
            });
        Log::ClearMemory();
        result.store.reset();
        if (release.joinable()) release.join();
        else outsider.Exec("ROLLBACK");
        EXPECT_EQ(outsider.Query("SELECT int_value FROM prefs WHERE key = 'LevelLock'"), c.saved ? "3" : "<none>");
        EXPECT_EQ(Log::Contains("2 unsaved changes lost at exit after 3 tries: LevelLock=3, SavedTime=\"x\""), !c.saved);
    }
}

// A disk that fills up mid-session (here: a file-size limit on the process) is most often
// filled by the WAL itself. Folding it into the file frees the space, and every frame is
// saved; before, saving stayed broken for the rest of the session.
TEST_F(SqliteStoreProcess, AFullDiskFoldsTheWalAndSavingGoesOn) {
    constexpr int kFrames = 300;
    const int code = ExitCodeOfChild([&] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        const rlimit limit{256 * 1024, 256 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        SqliteStore::OpenResult result = SqliteStore::Open(dir.Path());
        if (!result.store) return 11;
        for (int frame = 1; frame <= kFrames; ++frame) {
            result.store->SetInt("frame" + std::to_string(frame), frame);
            result.store->Commit();
        }
        if (Log::Contains("could not save")) return 12;
        if (!Log::Contains("folded the write-ahead log")) return 13;
        return 0;
    });
    EXPECT_EQ(code, 0);
    SqliteStore::OpenResult reopened = SqliteStore::Open(dir.Path());
    ASSERT_EQ(reopened.status, SqliteStore::OpenStatus::Opened) << reopened.message;
    for (int frame = 1; frame <= kFrames; ++frame) ASSERT_EQ(reopened.store->GetInt("frame" + std::to_string(frame)), frame);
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
    // A fresh seed each run, printed so that a failing run can be repeated.
    const unsigned seed = std::random_device{}();
    std::printf("SqliteStoreProcess seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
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
