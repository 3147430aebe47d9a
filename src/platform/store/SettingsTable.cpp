/*
 * Keeps the settings rows in memory and writes changes back to their SQLite table in batches. Open
 * loads the table into rows_, Set updates rows_ and queues the change in dirty_, and Commit writes
 * dirty_ in one transaction, emptying it only on success. Readers use rows_, so they see a change
 * before it is on disk. The destructor makes one last Commit.
 */
#include "platform/store/SettingsTable.h"

#include "platform/services/Log.h"
#include "platform/store/SqliteHandles.h"

#include <sqlite3.h>

#include <utility>

namespace platform {
namespace {

// As for the store: a moment's wait while the game starts, never during play.
constexpr int kOpenBusyMs = 2000;
// With no wait, a file locked by someone else fails the BEGIN at once; the changes stay in dirty_
// for the next Commit.
constexpr int kFrameBusyMs = 0;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT name, value FROM settings";
constexpr const char* kUpsert =
    "INSERT INTO settings(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = excluded.value";

using Statement = SqliteStatement;
using Database = SqliteDatabase;

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);  // after column_text, per SQLite
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

// Members are destroyed in reverse order, so the statement is finalized before the database
// closes; sqlite3_close refuses while a statement is still open.
struct SettingsTable::Connection {
    Database db;
    Statement upsert;

    bool Exec(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        // SQLite may leave the message null, as when memory runs out; sqlite3_free accepts null.
        error = message ? message : sqlite3_errmsg(db.get());
        sqlite3_free(message);
        return false;
    }
};

SettingsTable::SettingsTable() = default;

SettingsTable::~SettingsTable() {
    Commit();
    if (!dirty_.empty())
        Log::Error("settings: " + std::to_string(dirty_.size()) + " unsaved changes lost at exit");
}

std::unique_ptr<SettingsTable> SettingsTable::Open(const std::filesystem::path& databasePath, std::string& error,
                                                   bool readOnly) {
    auto connection = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    // No CREATE: the store has made the file; a missing one means something is wrong.
    const int mode = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(databasePath.c_str(), &raw, mode, nullptr);
    // Taken over before rc is checked, since a failed open normally still yields a handle that
    // must be closed. The handle is null only when SQLite could not allocate one, which is why the
    // message below has two sources.
    connection->db.reset(raw);
    auto fail = [&](std::string why) {
        error = "settings: cannot use " + databasePath.string() + ": " + why;
        Log::Error(error + "; this run's settings will not be kept");
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(raw, kOpenBusyMs);
    std::unique_ptr<SettingsTable> table(new SettingsTable());
    table->readOnly_ = readOnly;
    if (readOnly) {
        // A file from before settings existed has no table: every setting is its default.
        sqlite3_stmt* probe = nullptr;
        // Preparing the SELECT is the test: it fails when there is no such table. No row is read
        // here.
        const bool hasTable = sqlite3_prepare_v2(raw, kSelectAll, -1, &probe, nullptr) == SQLITE_OK;
        sqlite3_finalize(probe);
        if (!hasTable) {
            table->connection_ = std::move(connection);
            return table;
        }
    } else if (std::string why; !connection->Exec(kCreateTable, why)) {
        return fail(why);
    }
    {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(raw, kSelectAll, -1, &select, nullptr) != SQLITE_OK)
            return fail(sqlite3_errmsg(raw));
        Statement owned(select);
        int step;
        while ((step = sqlite3_step(select)) == SQLITE_ROW) table->rows_[Text(select, 0)] = Text(select, 1);
        if (step != SQLITE_DONE) return fail(sqlite3_errmsg(raw));
    }
    if (readOnly) {
        // Leaves upsert empty; Commit returns on readOnly_ before it would use it.
        table->connection_ = std::move(connection);
        return table;
    }
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_prepare_v3(raw, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(raw));
    connection->upsert.reset(upsert);
    sqlite3_busy_timeout(raw, kFrameBusyMs);
    table->connection_ = std::move(connection);
    return table;
}

void SettingsTable::Set(std::string_view name, std::string_view value) {
    auto it = rows_.find(name);
    // Compares with the latest value, saved or pending. With "0.5" on disk, setting "0.7" and then
    // "0.5" queues both times, and the next Commit writes "0.5".
    if (it != rows_.end() && it->second == value) return;
    if (it == rows_.end()) {
        rows_.emplace(name, value);
    } else {
        it->second = value;
    }
    dirty_.insert_or_assign(std::string(name), std::string(value));
}

void SettingsTable::Commit() {
    if (dirty_.empty() || !connection_ || readOnly_) return;
    std::string error;
    // Takes the write lock up front, so a busy file shows here, before a row is written; the loop
    // is then skipped.
    bool ok = connection_->Exec("BEGIN IMMEDIATE", error);
    sqlite3_stmt* upsert = connection_->upsert.get();
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const auto& [name, value] = *it;
        // SQLITE_STATIC makes SQLite keep pointers instead of copies, so the strings in dirty_
        // must stay put until the bindings are cleared below.
        sqlite3_bind_text64(upsert, 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text64(upsert, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        ok = sqlite3_step(upsert) == SQLITE_DONE;
        if (!ok) error = sqlite3_errmsg(connection_->db.get());
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }
    if (ok) ok = connection_->Exec("COMMIT", error);
    if (!ok) {
        std::string ignored;
        // Some errors make SQLite roll back by itself, and a failed BEGIN opened nothing;
        // autocommit is then on and a ROLLBACK would only fail.
        if (!sqlite3_get_autocommit(connection_->db.get())) connection_->Exec("ROLLBACK", ignored);
        if (!commitFailing_) Log::Error("settings: could not save (" + error + "); retrying each frame");
        commitFailing_ = true;
        return;
    }
    if (commitFailing_) Log::Info("settings: saving works again");
    commitFailing_ = false;
    dirty_.clear();
}

}  // namespace platform
