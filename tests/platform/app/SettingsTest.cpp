// The player's settings: kept in their own table of the saved-progress file beside the
// game's keys, applied at once, and read back safely when the file was edited outside
// the game.
#include "platform/app/Settings.h"

#include "platform/audio/AudioChannels.h"
#include "platform/render/RenderQuality.h"
#include "platform/services/Log.h"
#include "platform/store/SettingsTable.h"
#include "platform/store/SqliteStore.h"
#include "platform/vehicle/Vibration.h"

#include "platform/store/SqliteFile.h"
#include "platform/store/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace platform {
namespace {

// Runs the player's settings through a real progress file in a temporary directory and checks the
// getters, the audio, vibration and render state behind them, and the rows that reach the file.
// The fixture holds a store and a settings table over one file. Open creates both and installs the
// table, and Close lets go of them so a test can start again as a new run would. A change goes
// from a setter to a pending write in the table, and Commit turns it into a row. Settings is
// static and outlives each test, so the teardown uninstalls the table.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearMemory();
    }
    void TearDown() override {
        // This runs before the fixture's members are destroyed, so Settings is not left pointing
        // at a dead table.
        Settings::Install(nullptr);
        Log::SetQuiet(false);
    }

    // The engine's order: the store locks and checks the file, then the table opens it.
    void Open() {
        // A failing ASSERT returns from this helper only; the test that called it carries on.
        auto opened = SqliteStore::Open(dir.Path());
        ASSERT_EQ(opened.status, SqliteStore::OpenStatus::Opened) << opened.message;
        store = std::move(opened.store);
        std::string error;
        table = SettingsTable::Open(store->DatabasePath(), error);
        ASSERT_TRUE(table) << error;
        Settings::Install(table.get());
    }
    void Close() {
        // The reverse of Open: Settings drops its pointer first, then the table goes, and the
        // store last.
        Settings::Install(nullptr);
        table.reset();
        store.reset();
    }

    // Members are destroyed in reverse order, so the table and the store are gone before the
    // directory that holds their file.
    TempDir dir;
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<SettingsTable> table;
};

TEST_F(SettingsTest, AFreshFileStartsOnDefaultsAndAppliesThem) {
    Open();
    EXPECT_EQ(Settings::musicVolume(), 1.0f);
    EXPECT_EQ(Settings::soundVolume(), 1.0f);
    EXPECT_TRUE(Settings::vibration());
    EXPECT_EQ(Settings::graphicsQuality(), GraphicsQuality::High);
    EXPECT_EQ(Settings::frameCap(), 60);
    EXPECT_EQ(Settings::controlScheme(), ControlScheme::Buttons);
    // These two ask the subsystems themselves, so defaults that were read but not applied would
    // fail here.
    EXPECT_TRUE(Vibration::IsEnabled());
    EXPECT_EQ(RenderQuality::Get(), GraphicsQuality::High);
}

TEST_F(SettingsTest, ChangesApplyAtOnceAndSurviveARestartBesideTheGamesKeys) {
    Open();
    store->SetInt("LevelLock", 4);
    Settings::SetMusicVolume(0.3f);
    Settings::SetSoundVolume(0.55f);
    Settings::SetVibration(false);
    Settings::SetGraphicsQuality(GraphicsQuality::Low);
    Settings::SetFrameCap(30);
    Settings::SetControlScheme(ControlScheme::SteeringWheel);
    // Nothing has been committed yet, so these effects come from the setters alone.
    EXPECT_FLOAT_EQ(AudioChannels::Volume(AudioChannel::Music), 0.3f);
    EXPECT_FLOAT_EQ(AudioChannels::Volume(AudioChannel::Sound), 0.55f);
    EXPECT_FALSE(Vibration::IsEnabled());
    EXPECT_EQ(RenderQuality::ShadowDistanceScale(), 0.0f);
    // The game's keys and the settings are committed separately, and both must be in the file
    // before Close.
    store->Commit();
    Settings::Commit();
    Close();

    {
        // The inner scope closes this connection before the file is opened again below.
        SqliteFile file(dir / "progress.db");
        EXPECT_EQ(file.Query("SELECT value FROM settings WHERE name = 'controlScheme'"), "wheel");
        // Volumes are stored as text with two decimals, so 0.3f becomes "0.30".
        EXPECT_EQ(file.Query("SELECT value FROM settings WHERE name = 'musicVolume'"), "0.30");
        // Settings are no key of the game's.
        EXPECT_EQ(file.Query("SELECT count(*) FROM prefs WHERE key LIKE '%olume%'"), "0");
    }

    Open();
    EXPECT_EQ(store->GetInt("LevelLock"), 4);
    EXPECT_FLOAT_EQ(Settings::musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Settings::soundVolume(), 0.55f);
    EXPECT_FALSE(Settings::vibration());
    EXPECT_EQ(Settings::graphicsQuality(), GraphicsQuality::Low);
    EXPECT_EQ(Settings::frameCap(), 30);
    EXPECT_EQ(Settings::controlScheme(), ControlScheme::SteeringWheel);
    EXPECT_FALSE(Vibration::IsEnabled());
}

TEST_F(SettingsTest, SetterInputOutsideTheRangeIsHeldToIt) {
    Open();
    Settings::SetMusicVolume(1.7f);
    EXPECT_EQ(Settings::musicVolume(), 1.0f);
    Settings::SetSoundVolume(-0.2f);
    EXPECT_EQ(Settings::soundVolume(), 0.0f);
    Settings::SetFrameCap(144);
    EXPECT_EQ(Settings::frameCap(), 60);
    Settings::SetFrameCap(24);
    EXPECT_EQ(Settings::frameCap(), 30);
}

TEST_F(SettingsTest, AnUnchangedValueWritesNothing) {
    Open();
    const uint32_t before = Settings::revision();
    // High is already the default on a fresh file, so this call changes nothing and must neither
    // move the revision nor queue a write.
    Settings::SetGraphicsQuality(GraphicsQuality::High);
    EXPECT_EQ(Settings::revision(), before);
    EXPECT_FALSE(table->HasPendingWrites());
    Settings::SetGraphicsQuality(GraphicsQuality::Medium);
    EXPECT_NE(Settings::revision(), before);
    EXPECT_TRUE(table->HasPendingWrites());
}

// One hand-edited row and what it should read as. Name and value are pasted between single quotes
// in the SQL, so neither may contain one.
struct StoredRow {
    const char* name;
    const char* value;
    const char* readsAs;  // Settings::Describe afterwards
    // True when the stored text could not be used as it stood, which includes numbers that were
    // moved into range.
    bool logged;
};

// GoogleTest finds this by overload and uses it to name the row in a failure message.
void PrintTo(const StoredRow& row, std::ostream* out) { *out << row.name << " \"" << row.value << '"'; }

class StoredSetting : public SettingsTest, public ::testing::WithParamInterface<StoredRow> {};

TEST_P(StoredSetting, IsReadInADefinedWayAndAComplaintLogged) {
    const StoredRow& row = GetParam();
    // Opening once creates the settings table, which the INSERT below needs.
    Open();
    Close();
    {
        SqliteFile file(dir / "progress.db");
        file.Exec(std::string("INSERT INTO settings(name, value) VALUES('") + row.name + "', '" + row.value + "')");
    }
    Open();
    EXPECT_EQ(Settings::Describe(row.name), row.readsAs);
    EXPECT_EQ(Log::Contains(std::string("settings: ") + row.name), row.logged);
    // The row is left as found until the player changes the setting.
    SqliteFile file(dir / "progress.db");
    EXPECT_EQ(file.Query(std::string("SELECT value FROM settings WHERE name = '") + row.name + "'"), row.value);
}

// Volumes outside the range go to the nearer end, so "3" reads as 1.00 and "-1" as 0.00. Text that
// is not wholly a number, and "nan", falls back to the default. A stored cap of 0 also gives the
// default 60, unlike the setter, which raises 24 to 30.
INSTANTIATE_TEST_SUITE_P(Rows, StoredSetting,
                         ::testing::Values(StoredRow{"musicVolume", "0.25", "0.25", false},
                                           StoredRow{"musicVolume", "loud", "1.00", true},
                                           StoredRow{"musicVolume", "0.5x", "1.00", true},
                                           StoredRow{"soundVolume", "3", "1.00", true},
                                           StoredRow{"soundVolume", "-1", "0.00", true},
                                           StoredRow{"soundVolume", "nan", "1.00", true},
                                           StoredRow{"vibration", "yes", "on", true},
                                           StoredRow{"graphicsQuality", "medium", "medium", false},
                                           StoredRow{"graphicsQuality", "ultra", "high", true},
                                           StoredRow{"frameCap", "30", "30", false},
                                           StoredRow{"frameCap", "120", "60", true},
                                           StoredRow{"frameCap", "0", "60", true},
                                           StoredRow{"controlScheme", "wheel", "wheel", false},
                                           StoredRow{"controlScheme", "joystick", "buttons", true}));

// Saves that can only be read still bring the player's settings along; changes apply
// for the run, and the file and the log stay as they were.
TEST_F(SettingsTest, ReadOnlySavesKeepTheirSettingsAndWriteNothing) {
    Open();
    Settings::SetMusicVolume(0.3f);
    Settings::Commit();
    Close();

    std::string error;
    // The table is opened by itself here, with no SqliteStore beside it.
    table = SettingsTable::Open(dir / "progress.db", error, /*readOnly=*/true);
    ASSERT_TRUE(table) << error;
    Settings::Install(table.get());
    EXPECT_FLOAT_EQ(Settings::musicVolume(), 0.3f);
    // Cleared so that the check below sees only what the change and its commit log.
    Log::ClearMemory();
    Settings::SetMusicVolume(0.8f);
    Settings::Commit();
    EXPECT_FLOAT_EQ(Settings::musicVolume(), 0.8f);
    EXPECT_FALSE(Log::Contains("settings:"));
    Close();

    SqliteFile file(dir / "progress.db");
    // The run used 0.8, but the row still holds the value from the writable session.
    EXPECT_EQ(file.Query("SELECT value FROM settings WHERE name = 'musicVolume'"), "0.30");
}

TEST_F(SettingsTest, ReadOnlySavesFromBeforeSettingsReadAsDefaults) {
    Open();
    Close();
    // Dropping the table imitates an older file. The temporary connection closes at the end of
    // this statement, before the read-only open.
    SqliteFile(dir / "progress.db").Query("DROP TABLE settings");
    std::string error;
    table = SettingsTable::Open(dir / "progress.db", error, /*readOnly=*/true);
    ASSERT_TRUE(table) << error;
    EXPECT_TRUE(table->rows().empty());
}

TEST_F(SettingsTest, WithoutATableSettingsLastForTheRunOnly) {
    Settings::Install(nullptr);
    Settings::SetControlScheme(ControlScheme::SteeringWheel);
    Settings::Commit();
    EXPECT_EQ(Settings::controlScheme(), ControlScheme::SteeringWheel);
    // Installing null again drops the value held in memory and returns to the defaults, which is
    // also how TearDown keeps tests apart.
    Settings::Install(nullptr);
    EXPECT_EQ(Settings::controlScheme(), ControlScheme::Buttons);
}

TEST_F(SettingsTest, AFailedCommitKeepsTheChangeAndRetriesIt) {
    Open();
    Settings::SetFrameCap(30);
    {
        // An outside reader holding a write lock makes the frame's commit fail at once.
        SqliteFile other(dir / "progress.db");
        // BEGIN IMMEDIATE takes SQLite's write lock without writing anything, so the commit from
        // the table's connection cannot go through.
        other.Exec("BEGIN IMMEDIATE");
        Settings::Commit();
        EXPECT_TRUE(table->HasPendingWrites());
        EXPECT_TRUE(Log::Contains("settings: could not save"));
        other.Exec("ROLLBACK");
    }
    // No setter is called again, so this commit can only be saving the change kept from the failed
    // one.
    Settings::Commit();
    EXPECT_FALSE(table->HasPendingWrites());
    Close();
    // Reopening shows that 30 reached the file; a lost write would read as the default 60.
    Open();
    EXPECT_EQ(Settings::frameCap(), 30);
}

}  // namespace
}  // namespace platform
