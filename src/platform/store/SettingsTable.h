#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The player's settings (volumes, graphics, controls) as rows of their own table,
// `settings(name, value)`, in the saved-progress file. They sit beside the game's keys
// rather than among them: resetting or repairing progress never touches them, and the
// game's key schema stays exactly what the levels and the garage rely on.
//
// Values are short texts ("0.75", "on", "wheel") so the file reads plainly in the sqlite3
// shell; Settings gives them their meaning. The table uses its own connection to the
// file, opened after SqliteStore has locked and checked it, so it never competes with
// the store for a transaction: both write on the game thread, one after the other.
//
// Failures stay quiet: a failed Commit logs one line, keeps the values and retries them
// at the next Commit.
class SettingsTable {
public:
    // Opens (creating the table when missing) the database SqliteStore already uses.
    // Null when it cannot; `error` then says why, already logged. Read-only, as when the
    // store could only read the file: the rows are read (none when the table was never
    // made), changes last for this run, and nothing is written or complained about.
    static std::unique_ptr<SettingsTable> Open(const std::filesystem::path& databasePath, std::string& error,
                                               bool readOnly = false);

    ~SettingsTable();
    SettingsTable(const SettingsTable&) = delete;
    SettingsTable& operator=(const SettingsTable&) = delete;

    // Every row as the file held it at open, with this run's writes over it.
    const std::map<std::string, std::string, std::less<>>& rows() const { return rows_; }
    // Remembered at once, written at the next Commit.
    void Set(std::string_view name, std::string_view value);
    // Writes the rows set since the last good Commit in one transaction.
    void Commit();
    bool HasPendingWrites() const { return !dirty_.empty(); }

private:
    struct Connection;

    SettingsTable();

    std::map<std::string, std::string, std::less<>> rows_;
    std::map<std::string, std::string, std::less<>> dirty_;
    std::unique_ptr<Connection> connection_;
    bool readOnly_ = false;
    bool commitFailing_ = false;  // so a lasting failure logs one line, not one per frame
};

}  // namespace platform
