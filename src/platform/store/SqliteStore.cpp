#include "platform/store/SqliteStore.h"

#include "platform/services/Log.h"
#include "platform/store/SqliteHandles.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// An outside reader (someone inspecting the file with the sqlite3 shell) may hold it
// for a moment while the game starts; waiting then is harmless.
constexpr int kOpenBusyMs = 2000;
// During play a busy file may cost a frame a few milliseconds at most; past that the
// commit fails, logs, and its keys go out with the next frame's commit instead.
constexpr int kFrameBusyMs = 4;
// The last commit has no next frame to fall back on: it waits longer and tries again
// before anything is given up (at most kFinalAttempts * kFinalBusyMs).
constexpr int kFinalBusyMs = 1500;
constexpr int kFinalAttempts = 3;
// How many of the keys lost at exit the log names, with their values.
constexpr std::size_t kLostKeysLogged = 40;

// Values of the kind column. Stored in the file: never renumber.
constexpr int64_t kKindInt = 0;
constexpr int64_t kKindText = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT"
    ") WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, int_value, text_value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
    "text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

using Statement = SqliteStatement;
using Database = SqliteDatabase;

struct UniqueFd {
    int fd = -1;
    UniqueFd() = default;
    explicit UniqueFd(int f) : fd(f) {}
    UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~UniqueFd() {
        if (fd >= 0) ::close(fd);
    }
};

enum class Outcome { Ok, Damaged, Failed };
struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

// Errors that say something about the machine (disk, permissions, another holder), not
// about the file: setting the file aside for these would discard good progress.
Outcome Classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:
        return Outcome::Failed;
    default:
        return Outcome::Damaged;
    }
}

Attempt Problem(int rc, sqlite3* db, std::string_view what) {
    std::string reason(what);
    reason += ": ";
    reason += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {Classify(rc), std::move(reason)};
}

std::string Quoted(std::string_view key) {
    std::string text = "\"";
    text += key;
    text += '"';
    return text;
}

// Saturates: a value edited outside the game to something huge reads as the nearest int
// the game can hold rather than wrapping round to a surprising sign.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t ClampToInt32(double value) {
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);  // truncates toward zero
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);  // after column_text, per SQLite
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Reads one row into the map. A row the game could not have written (edited outside it)
// is read in the nearest defined way and logged once, here, at load.
void LoadRow(sqlite3_stmt* row, MemoryStore& into) {
    const std::string key = ColumnText(row, 0);
    const int64_t kind = sqlite3_column_int64(row, 1);
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER || (kind != kKindInt && kind != kKindText)) {
        Log::Info("saved progress: key " + Quoted(key) + " has an unknown kind " + ColumnText(row, 1) +
                  "; ignoring it");
        return;
    }
    if (kind == kKindText) {
        if (sqlite3_column_type(row, 3) == SQLITE_NULL) {
            Log::Info("saved progress: text key " + Quoted(key) + " has no value; ignoring it");
            return;
        }
        if (sqlite3_column_type(row, 3) != SQLITE_TEXT)
            Log::Info("saved progress: text key " + Quoted(key) + " holds a non-text value; reading it as text");
        into.SetString(key, ColumnText(row, 3));
        return;
    }
    switch (sqlite3_column_type(row, 2)) {
    case SQLITE_INTEGER: {
        const int64_t wide = sqlite3_column_int64(row, 2);
        const int32_t value = ClampToInt32(wide);
        if (value != wide)
            Log::Info("saved progress: key " + Quoted(key) + " holds " + std::to_string(wide) +
                      ", outside the 32-bit range; reading it as " + std::to_string(value));
        into.SetInt(key, value);
        return;
    }
    case SQLITE_FLOAT: {
        const int32_t value = ClampToInt32(sqlite3_column_double(row, 2));
        Log::Info("saved progress: key " + Quoted(key) + " holds the fraction " + ColumnText(row, 2) +
                  "; reading it as " + std::to_string(value));
        into.SetInt(key, value);
        return;
    }
    default:
        Log::Info("saved progress: int key " + Quoted(key) + " holds no number; ignoring it");
        return;
    }
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Missing and empty files pass: SQLite makes a fresh database of them. Checked before
// SQLite opens anything, since SQLite may replay or drop a journal beside a file it then
// finds is not a database.
bool HasDatabaseHeader(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // missing, or unreadable and SQLite will say why
    char magic[16] = {};
    in.read(magic, sizeof magic);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof magic && std::memcmp(magic, "SQLite format 3", sizeof magic) == 0;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// SQLite's companions of a database file. Renamed along with it so the kept copy opens
// with its journal, and so a stale journal cannot be replayed into the fresh file.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames the database and its companions to the first free progress.db.damaged-<stamp>[-N].
bool SetAside(const fs::path& database, fs::path& kept, std::string& error) {
    const std::string stamp = UtcStamp();
    for (int n = 0; n < 10000; ++n) {
        std::string suffix = ".damaged-" + stamp;
        if (n > 0) {
            suffix += '-';
            suffix += std::to_string(n);
        }
        fs::path target = WithSuffix(database, suffix);
        bool taken = Exists(target);
        for (std::string_view companion : kCompanions) taken = taken || Exists(WithSuffix(target, companion));
        if (taken) continue;

        std::error_code ec;
        fs::rename(database, target, ec);
        for (std::string_view companion : kCompanions) {
            if (ec) break;
            const fs::path from = WithSuffix(database, companion);
            if (Exists(from)) fs::rename(from, WithSuffix(target, companion), ec);
        }
        if (ec) {
            error = ec.message();
            return false;
        }
        kept = std::move(target);
        return true;
    }
    error = "no free name beside it";
    return false;
}

SqliteStore::OpenResult Failure(std::string message) {
    Log::Error(message);
    return {nullptr, SqliteStore::OpenStatus::Failed, std::move(message)};
}

}  // namespace

struct SqliteStore::Connection {
    // Declared first so they are released last, after the database has closed.
    UniqueFd folderLock, fileLock;
    Database db;
    Statement begin, commit, rollback, upsert, erase;

    Attempt Open(const fs::path& path, MemoryStore& loaded);
    // Reads the saves without writing anything: for a folder or mount that cannot be
    // written. A missing file reads as no saves.
    Attempt OpenReadOnly(const fs::path& path, MemoryStore& loaded);
    void Close();
    // SQLITE_OK, or the code of the step that failed (the transaction rolled back).
    int Write(const MemoryStore& memory, const KeySet& keys, std::string& error);
    // Moves the WAL into the database and cuts it to nothing, which gives back the space
    // a long session's WAL holds; true when it did.
    bool Checkpoint(std::string& error);
    void SetBusyTimeout(int ms) { sqlite3_busy_timeout(db.get(), ms); }

private:
    Attempt Prepare(const char* sql, Statement& out, unsigned flags = 0);
    // Runs a statement to its end; `firstValue` receives column 0 of the first row.
    Attempt Run(const char* sql, std::string* firstValue = nullptr);
    Attempt Load(MemoryStore& loaded);
    Attempt PrepareWrites();
    int Step(sqlite3_stmt* statement, std::string& error);
};

Attempt SqliteStore::Connection::Prepare(const char* sql, Statement& out, unsigned flags) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db.get(), sql, -1, flags, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return Problem(rc, db.get(), sql);
    return {};
}

Attempt SqliteStore::Connection::Run(const char* sql, std::string* firstValue) {
    Statement statement;
    if (Attempt a = Prepare(sql, statement); a.outcome != Outcome::Ok) return a;
    int rc;
    bool first = true;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (first && firstValue) *firstValue = ColumnText(statement.get(), 0);
        first = false;
    }
    if (rc != SQLITE_DONE) return Problem(rc, db.get(), sql);
    return {};
}

int SqliteStore::Connection::Step(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) error = sqlite3_errmsg(db.get());
    sqlite3_reset(statement);
    return rc;
}

Attempt SqliteStore::Connection::Open(const fs::path& path, MemoryStore& loaded) {
    if (!HasDatabaseHeader(path)) return {Outcome::Damaged, "not a database"};
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    db.reset(raw);  // a failed open still hands back a handle to close
    if (rc != SQLITE_OK) return Problem(rc, raw, "cannot open");
    sqlite3_busy_timeout(db.get(), kOpenBusyMs);
    // Closing the last connection normally checkpoints the WAL into the file and deletes
    // it; for a file about to be set aside that would alter it and drop its WAL. Turned
    // back on once the file has proved sound.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Checked before anything writes, so a damaged file is set aside exactly as found.
    std::string verdict;
    if (Attempt a = Run("PRAGMA quick_check", &verdict); a.outcome != Outcome::Ok) return a;
    if (verdict != "ok") return {Outcome::Damaged, "quick_check: " + verdict};

    // The schema is read, and the write statements prepared against it, while nothing
    // has been written yet: an unusable table is found with the file still as it was.
    std::string tables;
    if (Attempt a = Run("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &tables);
        a.outcome != Outcome::Ok)
        return a;
    const bool fresh = tables == "0";
    if (!fresh) {
        if (Attempt a = Load(loaded); a.outcome != Outcome::Ok) return a;
        if (Attempt a = PrepareWrites(); a.outcome != Outcome::Ok) return a;
    }

    std::string mode;
    if (Attempt a = Run("PRAGMA journal_mode=WAL", &mode); a.outcome != Outcome::Ok) return a;
    if (mode == "wal") {
        if (Attempt a = Run("PRAGMA synchronous=NORMAL"); a.outcome != Outcome::Ok) return a;
    } else {
        // Some file systems cannot share the WAL index; a rollback journal then needs FULL
        // to keep a committed frame.
        Log::Info("saved progress: WAL journal unavailable, using " + mode);
        if (Attempt a = Run("PRAGMA synchronous=FULL"); a.outcome != Outcome::Ok) return a;
    }
    if (fresh) {
        if (Attempt a = Run(kCreateTable); a.outcome != Outcome::Ok) return a;
        if (Attempt a = PrepareWrites(); a.outcome != Outcome::Ok) return a;
    }

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db.get(), kFrameBusyMs);
    return {};
}

Attempt SqliteStore::Connection::OpenReadOnly(const fs::path& path, MemoryStore& loaded) {
    if (!Exists(path)) return {};
    if (!HasDatabaseHeader(path)) return {Outcome::Failed, "not a database, and it cannot be set aside"};
    // A WAL database normally needs its -shm beside it, which a read-only folder cannot
    // get; immutable reads the main file as it stands (the last clean exit folded the WAL
    // into it).
    for (const bool immutable : {false, true}) {
        const std::string uri = "file:" + path.string() + (immutable ? "?immutable=1" : "");
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
        db.reset(raw);
        Attempt a = rc == SQLITE_OK ? Attempt{} : Problem(rc, raw, "cannot open");
        if (a.outcome == Outcome::Ok) {
            sqlite3_busy_timeout(db.get(), kOpenBusyMs);
            std::string verdict;
            a = Run("PRAGMA quick_check", &verdict);
            if (a.outcome == Outcome::Ok && verdict != "ok")
                return {Outcome::Failed, "quick_check: " + verdict + ", and it cannot be set aside"};
        }
        std::string tables;
        if (a.outcome == Outcome::Ok)
            a = Run("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &tables);
        if (a.outcome == Outcome::Ok) {
            if (tables != "0") a = Load(loaded);
            if (a.outcome == Outcome::Ok) return a;
        }
        if (immutable) return a;
        loaded = MemoryStore();
    }
    return {};
}

bool SqliteStore::Connection::Checkpoint(std::string& error) {
    int logFrames = -1, moved = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    if (rc == SQLITE_OK) return true;
    error = sqlite3_errmsg(db.get());
    return false;
}

Attempt SqliteStore::Connection::Load(MemoryStore& loaded) {
    Statement select;
    if (Attempt a = Prepare(kSelectAll, select); a.outcome != Outcome::Ok) return a;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) LoadRow(select.get(), loaded);
    if (rc != SQLITE_DONE) return Problem(rc, db.get(), "reading saved keys");
    return {};
}

Attempt SqliteStore::Connection::PrepareWrites() {
    for (auto [sql, out] : {std::pair{"BEGIN IMMEDIATE", &begin}, std::pair{"COMMIT", &commit},
                            std::pair{"ROLLBACK", &rollback}, std::pair{kUpsert, &upsert},
                            std::pair{kDelete, &erase}})
        if (Attempt a = Prepare(sql, *out, SQLITE_PREPARE_PERSISTENT); a.outcome != Outcome::Ok) return a;
    return {};
}

void SqliteStore::Connection::Close() {
    for (Statement* statement : {&begin, &commit, &rollback, &upsert, &erase}) statement->reset();
    db.reset();
}

int SqliteStore::Connection::Write(const MemoryStore& memory, const KeySet& keys, std::string& error) {
    if (const int rc = Step(begin.get(), error); rc != SQLITE_DONE) return rc;
    int rc = SQLITE_DONE;
    for (const std::string& key : keys) {
        const MemoryStore::Value* value = memory.Find(key);
        sqlite3_stmt* statement = value ? upsert.get() : erase.get();
        // SQLITE_STATIC: the strings outlive the step, and Step resets right after.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value) {
            if (const int32_t* number = std::get_if<int32_t>(value)) {
                sqlite3_bind_int64(statement, 2, kKindInt);
                sqlite3_bind_int64(statement, 3, *number);
                sqlite3_bind_null(statement, 4);
            } else {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_int64(statement, 2, kKindText);
                sqlite3_bind_null(statement, 3);
                sqlite3_bind_text64(statement, 4, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        rc = Step(statement, error);
        sqlite3_clear_bindings(statement);
        if (rc != SQLITE_DONE) break;
    }
    if (rc == SQLITE_DONE) rc = Step(commit.get(), error);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    // A failed COMMIT may already have rolled back on its own.
    std::string ignored;
    if (!sqlite3_get_autocommit(db.get())) Step(rollback.get(), ignored);
    return rc;
}

SqliteStore::SqliteStore() = default;

SqliteStore::~SqliteStore() { FinalCommit(); }

void SqliteStore::FinalCommit() {
    if (!connection_ || dirty_.empty()) return;
    if (readOnly_) {
        Log::Error("saved progress: " + std::to_string(dirty_.size()) +
                   " changes of this session were not saved: the saves are read-only");
        return;
    }
    connection_->SetBusyTimeout(kFinalBusyMs);
    for (int attempt = 0; attempt < kFinalAttempts && !dirty_.empty(); ++attempt) Commit();
    if (dirty_.empty()) return;
    // Named with their values, so a player or a support reply can put them back by hand.
    std::vector<std::string> keys(dirty_.begin(), dirty_.end());
    std::sort(keys.begin(), keys.end());
    std::string lost;
    for (std::size_t i = 0; i < keys.size() && i < kLostKeysLogged; ++i) {
        lost += i ? ", " : "";
        lost += keys[i] + "=";
        if (const MemoryStore::Value* value = memory_.Find(keys[i])) {
            if (const int32_t* number = std::get_if<int32_t>(value)) lost += std::to_string(*number);
            else lost += Quoted(std::get<std::string>(*value));
        } else {
            lost += "(deleted)";
        }
    }
    if (keys.size() > kLostKeysLogged) lost += ", ...";
    Log::Error("saved progress: " + std::to_string(keys.size()) + " unsaved changes lost at exit after " +
               std::to_string(kFinalAttempts) + " tries: " + lost);
}

namespace {

// The one-game-per-folder lock: an flock on the folder itself, which cannot be deleted
// while it holds the saves (a lock on a file alone is lost when someone deletes the file),
// and on progress.db.lock, the lock earlier versions of the game take. Both are released
// by the kernel when the process dies, so a killed game never leaves a stale lock.
// Returns 0, EWOULDBLOCK when another game holds either, or the errno of a failure.
int LockFolder(const fs::path& dataDir, UniqueFd& folderLock, UniqueFd& fileLock, std::string& what) {
    auto take = [](int fd) {
        int rc;
        while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        return rc == 0 ? 0 : errno;
    };
    folderLock = UniqueFd(::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    what = dataDir.string();
    if (folderLock.fd < 0) return errno;
    if (const int error = take(folderLock.fd)) return error;

    const fs::path lockPath = dataDir / "progress.db.lock";
    what = lockPath.string();
    fileLock = UniqueFd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    // A read-only folder: an flock needs no write access, and a file that cannot be
    // made there cannot be locked by an older copy either.
    if (fileLock.fd < 0) fileLock = UniqueFd(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fileLock.fd < 0) return errno == ENOENT || errno == EROFS || errno == EACCES ? 0 : errno;
    return take(fileLock.fd);
}

// Whether the game may write its saves there. access() answers for the real user and
// for read-only mounts (EROFS), so it also holds for root.
bool Writable(const fs::path& dataDir, const fs::path& database) {
    if (::access(dataDir.c_str(), W_OK) != 0) return false;
    return !Exists(database) || ::access(database.c_str(), W_OK) == 0;
}

}  // namespace

bool SqliteStore::InUse(const fs::path& dataDir) {
    UniqueFd folderLock, fileLock;
    std::string what;
    return LockFolder(dataDir, folderLock, fileLock, what) == EWOULDBLOCK;
}

SqliteStore::OpenResult SqliteStore::Open(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return Failure("saved progress: cannot create data dir " + dataDir.string() + ": " + ec.message());

    // The lock comes before any look at the database, so a second copy of the game
    // cannot even recover a WAL under the first one's feet.
    auto connection = std::make_unique<Connection>();
    std::string lockWhat;
    if (const int error = LockFolder(dataDir, connection->folderLock, connection->fileLock, lockWhat); error != 0) {
        if (error != EWOULDBLOCK)
            return Failure("saved progress: cannot lock " + lockWhat + ": " + std::strerror(error));
        std::string message =
            "saved progress in " + dataDir.string() + " is in use by another running copy of Brevlo";
        Log::Error(message);
        return {nullptr, OpenStatus::Locked, std::move(message)};
    }

    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->databasePath_ = dataDir / "progress.db";
    const fs::path& path = store->databasePath_;

    std::string message;
    MemoryStore loaded;
    Attempt attempt;
    if (Writable(dataDir, path)) {
        attempt = connection->Open(path, loaded);
        if (attempt.outcome == Outcome::Damaged) {
            connection->Close();
            fs::path kept;
            std::string renameError;
            if (!SetAside(path, kept, renameError))
                return Failure("saved progress was damaged (" + attempt.reason + ") and could not be set aside: " +
                               renameError);
            message = "saved progress was damaged (" + attempt.reason + "); kept it as " + kept.string() +
                      " and started fresh";
            Log::Error(message);
            loaded = MemoryStore();
            attempt = connection->Open(path, loaded);
        }
    } else {
        attempt = {Outcome::Failed, "the folder or the file cannot be written"};
    }
    if (attempt.outcome != Outcome::Ok) {
        // Saves that can be read are played on, even when nothing can be written.
        const std::string writeProblem = attempt.reason;
        connection->Close();
        loaded = MemoryStore();
        attempt = connection->OpenReadOnly(path, loaded);
        if (attempt.outcome != Outcome::Ok)
            return Failure("saved progress: cannot use " + path.string() + ": " + writeProblem + "; reading it: " +
                           attempt.reason);
        store->readOnly_ = true;
        message = "saved progress: " + path.string() + " can be read but not written (" + writeProblem +
                  "); playing on with " + std::to_string(loaded.Size()) + " saved keys, and nothing will be saved";
        Log::Error(message);
    } else {
        Log::Info("saved progress: opened " + path.string() + " with " + std::to_string(loaded.Size()) + " keys");
    }
    store->memory_ = std::move(loaded);
    store->connection_ = std::move(connection);
    return {std::move(store), OpenStatus::Opened, std::move(message)};
}

void SqliteStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    memory_.SetInt(key, value);
    MarkDirty(key);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    memory_.SetString(key, value);
    MarkDirty(key);
}

void SqliteStore::DeleteKey(std::string_view key) {
    memory_.DeleteKey(key);
    MarkDirty(key);
}

void SqliteStore::Commit() {
    if (dirty_.empty() || !connection_ || readOnly_) return;
    std::string error;
    int rc = connection_->Write(memory_, dirty_, error);
    // A full disk is often the WAL's own doing: folded into the database and cut to
    // nothing it gives its space back, and the same changes may then fit.
    if ((rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_IOERR) {
        std::string checkpointError;
        const bool checkpointed = connection_->Checkpoint(checkpointError);
        if (!commitFailing_)
            Log::Info("saved progress: the disk is full (" + error + "); " +
                      (checkpointed ? "folded the write-ahead log into the file to free space"
                                    : "could not fold the write-ahead log (" + checkpointError + ")"));
        if (checkpointed) rc = connection_->Write(memory_, dirty_, error);
    }
    if (rc != SQLITE_OK) {
        if (!commitFailing_)
            Log::Error("saved progress: could not save (" + error + "); keeping the changes and retrying each frame");
        commitFailing_ = true;
        return;
    }
    if (commitFailing_) Log::Info("saved progress: saving works again");
    commitFailing_ = false;
    dirty_.clear();
}

}  // namespace platform
