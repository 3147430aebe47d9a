/*
 * Exercises SqliteStore against real files in a temporary directory, with a second connection,
 * SqliteFile, reading, locking or altering progress.db from outside. The tests follow the store's
 * life: pending writes reaching disk, a locked file, rows edited by hand, and a damaged file set
 * aside for a fresh one. What the store reports is checked through Log's in-memory lines, which
 * SetUp clears so that counts are exact. Where a test inspects what a store left behind, it closes
 * that store first.
 */
#include "platform/store/SqliteStore.h"
#include "platform/services/Log.h"

#include "platform/store/SqliteFile.h"
#include "platform/store/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // Several tests expect an exact number of lines, so those left by an earlier test in the
        // same process must go first.
        Log::ClearMemory();
    }
    void TearDown() override { Log::SetQuiet(false); }

    // gtest's ASSERT macros need a void function, so a failed open is only recorded here and the
    // returned pointer may be null; callers that go on to use the store assert on it first.
    std::unique_ptr<SqliteStore> OpenStore() {
        SqliteStore::OpenResult result = SqliteStore::Open(dir.Path());
        EXPECT_EQ(result.status, SqliteStore::OpenStatus::Opened) << result.message;
        return std::move(result.store);
    }

    // Names in the data dir that start with progress.db.damaged-, sorted.
    static std::vector<std::string> DamagedNames(const TempDir& in) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(in.Path())) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can match only there, which makes this a prefix
            // test.
            if (name.rfind("progress.db.damaged-", 0) == 0) names.push_back(name);
        }
        // Directory order is unspecified. Once sorted, a name comes before the same name with a
        // suffix, so a damaged database precedes its own -shm and -wal.
        std::sort(names.begin(), names.end());
        return names;
    }

    static int CountLinesContaining(std::string_view text) {
        int count = 0;
        // The bool adds 0 or 1, so a line holding the text twice still counts once.
        for (const std::string& line : Log::Lines()) count += line.find(text) != std::string::npos;
        return count;
    }

    // gtest builds a new fixture for each test, so tests do not share files. A store held in a
    // test body is destroyed before this member, hence closed before the directory is removed.
    TempDir dir;
};

TEST_F(SqliteStoreTest, CreatesMissingDataDirAndDestructorCommitsPendingWrites) {
    // Neither a nor b exists yet, so Open has two levels to create.
    const fs::path nested = dir / "a" / "b";
    {
        SqliteStore::OpenResult result = SqliteStore::Open(nested);
        ASSERT_EQ(result.status, SqliteStore::OpenStatus::Opened) << result.message;
        EXPECT_EQ(result.store->DatabasePath(), nested / "progress.db");
        result.store->SetInt("LevelLock", 4);
        result.store->SetString("SavedTime", "12:30");
    }  // no Commit: the destructor owes it
    SqliteFile file(nested / "progress.db");
    EXPECT_EQ(file.Query("SELECT int_value FROM prefs WHERE key = 'LevelLock'"), "4");
    EXPECT_EQ(file.Query("SELECT text_value FROM prefs WHERE key = 'SavedTime'"), "12:30");
}

// Writes reach the file at Commit and not before; while another connection holds the
// write lock a Commit fails, logs one line for the whole streak, and loses nothing.
TEST_F(SqliteStoreTest, BusyFileKeepsChangesUntilACommitSucceeds) {
    std::unique_ptr<SqliteStore> store = OpenStore();
    ASSERT_NE(store, nullptr);
    SqliteFile outsider(store->DatabasePath());
    const char* count = "SELECT count(*) FROM prefs";

    store->SetInt("a", 1);
    // The new value is still pending inside the store, so the other connection sees an empty
    // table.
    EXPECT_EQ(outsider.Query(count), "0");
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write
    // and leave the commits below free to succeed.
    outsider.Exec("BEGIN IMMEDIATE");
    store->Commit();
    store->SetInt("b", 2);
    store->Commit();
    EXPECT_EQ(CountLinesContaining("could not save"), 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetInt("b"), 2);

    outsider.Exec("ROLLBACK");
    // The next commit carries the two held-back keys as well as this one: three rows, and 1 + 2 +
    // 3 = 6.
    store->SetInt("c", 3);
    store->Commit();
    EXPECT_TRUE(Log::Contains("saving works again"));
    EXPECT_EQ(outsider.Query(count), "3");
    EXPECT_EQ(outsider.Query("SELECT sum(int_value) FROM prefs"), "6");
}

// Rows edited outside the game read in a defined way, each logged once at open.
TEST_F(SqliteStoreTest, ValuesAlteredOutsideTheGameReadInADefinedWay) {
    OpenStore().reset();  // leaves the game's own schema behind
    {
        SqliteFile file(dir / "progress.db");
        // Kind 0 marks an int row and kind 1 a text row, so the 7 below fits neither. The scope
        // closes this connection before the store opens the file again.
        file.Exec(
            "INSERT INTO prefs(key, kind, int_value, text_value) VALUES"
            "('huge', 0, 9999999999, NULL), ('tiny', 0, -9999999999, NULL), ('edge', 0, 2147483647, NULL),"
            "('fraction', 0, 2.9, NULL), ('negative fraction', 0, -2.9, NULL), ('overflowing real', 0, 1e300, NULL),"
            "('word', 0, 'abc', NULL), ('null int', 0, NULL, NULL), ('strange kind', 7, 1, 'x'),"
            "('blob text', 1, NULL, X'6869'), ('numeric text', 1, NULL, 12), ('null text', 1, NULL, NULL)");
    }
    struct Case {
        const char* key;
        std::optional<int32_t> asInt;       // nullopt: not an int key
        std::optional<std::string> asText;  // nullopt: not a text key
        const char* logged;                 // nullptr: read silently
    };
    // Out-of-range ints clamp to the nearer limit, so 9999999999 reads as 2147483647, and
    // fractions drop toward zero, 2.9 to 2 and -2.9 to -2. 1e300 is a real, so it is logged as a
    // fraction although it also clamps. Rows with neither an int nor a text here behave as if the
    // key were absent.
    const Case cases[] = {
        {"huge", std::numeric_limits<int32_t>::max(), {}, "holds 9999999999, outside the 32-bit range"},
        {"tiny", std::numeric_limits<int32_t>::min(), {}, "holds -9999999999, outside the 32-bit range"},
        {"edge", std::numeric_limits<int32_t>::max(), {}, nullptr},
        {"fraction", 2, {}, "\"fraction\" holds the fraction"},
        {"negative fraction", -2, {}, "\"negative fraction\" holds the fraction"},
        {"overflowing real", std::numeric_limits<int32_t>::max(), {}, "\"overflowing real\" holds the fraction"},
        {"word", {}, {}, "\"word\" holds no number"},
        {"null int", {}, {}, "\"null int\" holds no number"},
        {"strange kind", {}, {}, "\"strange kind\" has an unknown kind"},
        {"blob text", {}, "hi", "\"blob text\" holds a non-text value"},
        {"numeric text", {}, "12", nullptr},  // the column's text affinity stored it as '12'
        {"null text", {}, {}, "\"null text\" has no value"},
    };
    std::unique_ptr<SqliteStore> store = OpenStore();
    ASSERT_NE(store, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->HasKey(c.key), c.asInt || c.asText);
        // -77 and "-" match no stored value, so getting one back proves the fallback was used.
        // Both getters run on every key, which also covers asking for the wrong type.
        EXPECT_EQ(store->GetInt(c.key, -77), c.asInt.value_or(-77));
        EXPECT_EQ(store->GetString(c.key, "-"), c.asText.value_or("-"));
        if (c.logged) {
            // Counted after the reads, so a message repeated by a getter would raise the total
            // above 1.
            EXPECT_EQ(CountLinesContaining(c.logged), 1);
        } else {
            // The quotes are part of the search, so only a message naming this whole key would
            // match.
            EXPECT_EQ(CountLinesContaining("\"" + std::string(c.key) + "\""), 0);
        }
    }
}

struct Damage {
    const char* name;
    // Leaves a damaged progress.db (and maybe companions) in the dir.
    std::function<void(const TempDir&)> make;
};

// A linear congruential generator whose unsigned arithmetic wraps by definition: the same size and
// seed give the same bytes, so a test can rebuild the expected content instead of storing it. Bits
// 16 to 23 are used because the lowest bits of such a generator repeat quickly.
std::string Garbage(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// The three cases fail at different depths: a header that is no database, a sound database whose
// prefs table has other columns, and a valid header over broken pages.
const Damage kDamages[] = {
    {"garbage bytes with a garbage WAL",
     [](const TempDir& dir) {
         dir.Write("progress.db", "this is not a database\n" + Garbage(8192, 1));
         dir.Write("progress.db-wal", Garbage(4096, 2));
     }},
    {"unreadable schema",
     [](const TempDir& dir) {
         SqliteFile file(dir / "progress.db");
         file.Exec("CREATE TABLE prefs(name TEXT, score REAL); INSERT INTO prefs VALUES('CurrentLevel', 5)");
     }},
    {"corrupt page beside a live WAL",
     [](const TempDir& dir) {
         {
             SqliteStore::OpenResult result = SqliteStore::Open(dir.Path());
             // 2000 values of 100 characters come to about 200,000 bytes, beyond the 40 pages of
             // 4096 bytes (163,840) asserted below.
             for (int i = 0; i < 2000; ++i)
                 result.store->SetString("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
         }
         // A last write still in the WAL, captured before closing would checkpoint it.
         std::string bytes;
         std::string wal;
         {
             SqliteFile file(dir / "progress.db");
             file.Exec("INSERT INTO prefs VALUES('CurrentLevel', 0, 5, NULL)");
             bytes = dir.Read("progress.db");
             wal = dir.Read("progress.db-wal");
         }
         // A failed ASSERT here leaves only the lambda, not the calling test.
         ASSERT_FALSE(wal.empty());
         // Noise over pages far from the one the WAL holds: those b-tree pages no longer
         // parse, while the header still says "SQLite format 3".
         ASSERT_GT(bytes.size(), 40u * 4096u);
         const std::string noise = Garbage(3 * 4096, 3);
         // Overwrites bytes 81,920 to 94,207, three whole pages, without changing the file's
         // length.
         bytes.replace(20 * 4096, noise.size(), noise);
         // Written once the connection has closed, so its checkpoint can neither overwrite the
         // noise nor remove the restored WAL.
         dir.Write("progress.db", bytes);
         dir.Write("progress.db-wal", wal);
     }},
};

TEST_F(SqliteStoreTest, DamagedFileIsKeptAsFoundAndAFreshStoreStarts) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // A directory per case keeps one case's set-aside files out of the next one's listing.
        TempDir caseDir;
        damage.make(caseDir);
        const std::string original = caseDir.Read("progress.db");
        // Read gives an empty string for a missing file, so a case without a WAL later compares
        // empty with empty.
        const std::string originalWal = caseDir.Read("progress.db-wal");
        // Making the damage may itself open a store, whose lines must not enter the counts below.
        Log::ClearMemory();

        {
            SqliteStore::OpenResult result = SqliteStore::Open(caseDir.Path());
            ASSERT_EQ(result.status, SqliteStore::OpenStatus::Opened) << result.message;
            EXPECT_NE(result.message.find("kept it as"), std::string::npos) << result.message;
            // Two of the cases plant CurrentLevel and the last also plants key1, so finding either
            // would mean that old rows reached the fresh store.
            EXPECT_FALSE(result.store->HasKey("CurrentLevel"));
            EXPECT_FALSE(result.store->HasKey("key1"));
            result.store->SetInt("CurrentLevel", 2);
            result.store->Commit();
        }
        EXPECT_EQ(CountLinesContaining("saved progress was damaged"), 1);

        // The file as found, its WAL as found, and at most the index SQLite made while
        // looking; nothing of it is left beside the fresh file.
        const std::vector<std::string> kept = DamagedNames(caseDir);
        const std::regex stamped(R"(progress\.db\.damaged-\d{8}T\d{6}Z)");
        // Guards kept[0], which sorting makes the database itself.
        ASSERT_FALSE(kept.empty());
        EXPECT_TRUE(std::regex_match(kept[0], stamped)) << kept[0];
        for (std::size_t i = 1; i < kept.size(); ++i)
            EXPECT_TRUE(kept[i] == kept[0] + "-shm" || kept[i] == kept[0] + "-wal") << kept[i];
        // Comparing inside EXPECT_TRUE keeps a failure from printing two binary files.
        EXPECT_TRUE(caseDir.Read(kept[0]) == original) << "the damaged file was altered";
        EXPECT_TRUE(caseDir.Read(kept[0] + "-wal") == originalWal) << "its WAL was altered or lost";
        EXPECT_TRUE(Log::Contains(kept[0]));

        // The fresh file is healthy: reopening keeps its value and sets nothing else aside.
        SqliteStore::OpenResult again = SqliteStore::Open(caseDir.Path());
        ASSERT_EQ(again.status, SqliteStore::OpenStatus::Opened) << again.message;
        EXPECT_EQ(again.store->GetInt("CurrentLevel"), 2);
        // Still 1 from the first open; a second report would make it 2.
        EXPECT_EQ(CountLinesContaining("saved progress was damaged"), 1);
    }
}

TEST_F(SqliteStoreTest, DamagedCopyTakesACounterWhenItsNameIsTaken) {
    // Taken names for this second and the next, in case the clock ticks over meanwhile.
    std::vector<std::string> taken;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t : {now, now + 1}) {
        std::tm utc{};
        // UTC, to match the Z that ends the stamp.
        gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        taken.push_back(std::string("progress.db.damaged-") + stamp);
        dir.Write(taken.back(), "earlier damage");
    }
    dir.Write("progress.db", Garbage(5000, 4));

    // The returned store is a temporary destroyed at the end of this statement, so the file is
    // closed before the directory is listed.
    ASSERT_NE(OpenStore(), nullptr);

    std::vector<std::string> added;
    for (const std::string& name : DamagedNames(dir))
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) added.push_back(name);
    // Companion files would carry the same prefix and be counted too, so exactly one new name
    // means the database alone was set aside.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0] == taken[0] + "-1" || added[0] == taken[1] + "-1") << added[0];
    EXPECT_TRUE(dir.Read(added[0]) == Garbage(5000, 4));
    for (const std::string& name : taken) EXPECT_EQ(dir.Read(name), "earlier damage");
}

}  // namespace
}  // namespace platform
