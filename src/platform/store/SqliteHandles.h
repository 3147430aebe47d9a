#pragma once

#include <sqlite3.h>

#include <memory>

namespace platform {

// Owning handles for SQLite's objects, so every early return finalizes and closes.
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

struct SqliteDatabaseCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteDatabaseCloser>;

}  // namespace platform
