#pragma once

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace platform {

// Saved progress in dataDir/progress.db. Every key lives in memory (reads never reach
// SQLite); writes land in memory at once and are remembered as dirty, and Commit writes
// the frame's dirty keys in one transaction.
//
// Durability: WAL journal with synchronous=NORMAL. A committed frame survives the game
// being killed at any instant, because the WAL is written before COMMIT returns and the
// kernel keeps it after the process dies; only a power cut or OS crash can lose the last
// few frames, and even then the file stays consistent. FULL would fsync every frame that
// wrote something, a hitch on phone storage, for no gain against a process crash.
//
// One running game per data dir: Open holds an flock on the data dir itself and on
// progress.db.lock for the store's lifetime, so deleting the lock file does not let a
// second game in. Hazard: a child forked while the store is open shares those locks, so
// they live until both have let go.
//
// A row edited outside the game reads in a defined way and is logged once, at open: an
// int beyond 32 bits saturates to the nearest limit, a fraction truncates toward zero,
// and an int row without a number or a row of unknown kind reads as missing.
//
// Failures never reach the player: Open reports Failed (the caller carries on with a
// MemoryStore), and a failed Commit logs one line, keeps the values in memory and retries
// its keys at the next Commit. A busy file is waited on for a few milliseconds a frame
// and for seconds at the last commit, which tries again before it gives up and names in
// the log what it could not save. A full disk folds the WAL into the file (freeing its
// space) and tries once more before the commit counts as failed.
//
// Saves in a folder or on a mount that cannot be written open read-only: the game plays
// on with them, readOnly() says so, and nothing is written.
class SqliteStore final : public KeyValueStore {
public:
    enum class OpenStatus { Opened, Locked, Failed };
    struct OpenResult {
        std::unique_ptr<SqliteStore> store;  // set only when Opened
        OpenStatus status = OpenStatus::Failed;
        // One plain line, already in the log (the caller need not log it again); empty when
        // Opened with nothing to report.
        std::string message;
    };

    // Creates dataDir when missing. A file that is not a database, fails PRAGMA quick_check
    // or has an unreadable schema is renamed (with its -wal/-shm) to
    // progress.db.damaged-<UTC YYYYMMDDTHHMMSSZ>[-N], logged, and a fresh store starts:
    // status Opened, message says where the old file went.
    static OpenResult Open(const std::filesystem::path& dataDir);

    // True while a running game holds the saves in dataDir (its lock is taken and let go
    // again at once when nobody does).
    static bool InUse(const std::filesystem::path& dataDir);

    // Commits pending writes, then closes the database and releases the lock.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t fallback = 0) const override {
        return memory_.GetInt(key, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override {
        return memory_.GetString(key, fallback);
    }
    bool HasKey(std::string_view key) const override { return memory_.HasKey(key); }
    void SetInt(std::string_view key, int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void Commit() override;

    const std::filesystem::path& DatabasePath() const { return databasePath_; }
    // True when the saves could be read but not written: this session keeps nothing.
    bool readOnly() const { return readOnly_; }

private:
    struct Connection;  // the SQLite handles and the lock file, kept out of this header

    using KeySet = std::unordered_set<std::string, MemoryStore::KeyHash, std::equal_to<>>;

    SqliteStore();
    void MarkDirty(std::string_view key);
    // The destructor's commit: waits longer on a busy file, retries, and logs what is lost.
    void FinalCommit();

    std::filesystem::path databasePath_;
    MemoryStore memory_;
    // Keys written since the last good Commit; a key missing from memory_ is a delete.
    KeySet dirty_;
    std::unique_ptr<Connection> connection_;
    bool commitFailing_ = false;  // so a lasting failure logs one line, not one per frame
    bool readOnly_ = false;
};

}  // namespace platform
