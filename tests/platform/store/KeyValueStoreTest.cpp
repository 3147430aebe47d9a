// What every KeyValueStore promises, run against each store. "Reopen" is where a
// SqliteStore is closed and opened again from its file; a MemoryStore simply keeps going,
// so the same checks show that the file round trip changes nothing.
#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/services/Log.h"

#include "platform/store/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace std::string_literals;

template <class Store>
struct Opener;

template <>
struct Opener<MemoryStore> {
    std::unique_ptr<KeyValueStore> Open() { return std::make_unique<MemoryStore>(); }
    void Reopen(std::unique_ptr<KeyValueStore>& store) { store->Commit(); }
};

template <>
struct Opener<SqliteStore> {
    TempDir dir;
    std::unique_ptr<KeyValueStore> Open() {
        SqliteStore::OpenResult result = SqliteStore::Open(dir.Path());
        if (result.status != SqliteStore::OpenStatus::Opened) ADD_FAILURE() << result.message;
        return std::move(result.store);
    }
    // The old store must be gone before the new one takes the lock.
    void Reopen(std::unique_ptr<KeyValueStore>& store) {
        store->Commit();
        store.reset();
        store = Open();
    }
};

template <class Store>
class KeyValueStoreContract : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        store = opener.Open();
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override { Log::SetQuiet(false); }

    void Reopen() {
        opener.Reopen(store);
        ASSERT_NE(store, nullptr);
    }

    Opener<Store> opener;
    std::unique_ptr<KeyValueStore> store;
};

using StoreTypes = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(KeyValueStoreContract, StoreTypes);

struct IntEntry {
    std::string key;
    int32_t value;
};
struct TextEntry {
    std::string key;
    std::string value;
};

// Keys and values that break naive SQL or C-string handling.
const std::vector<IntEntry> kInts = {
    {"CurrentLevel", 5},
    {"LevelLock", 0},
    {"lowest", std::numeric_limits<int32_t>::min()},
    {"highest", std::numeric_limits<int32_t>::max()},
    {"it's a \"key\"; DROP TABLE prefs; --", -1},
    {"Grüße 東京 🚚", 42},
    {"nul\0inside"s, 7},
    {"", 9},
};
const std::vector<TextEntry> kTexts = {
    {"SavedTime", "-8584923124854775808"},
    {"empty", ""},
    {"quotes", "it's \"quoted\" `too`"},
    {"injection", "'); DELETE FROM prefs; --"},
    {"unicode", "Grüße, 東京 🌧 ÿ"},
    {"bytes", "a\0b\n\\\r\t"s},
    {"nul\0inside as text"s, "x"},
};

TYPED_TEST(KeyValueStoreContract, ReadsBackEveryWriteAtOnceAndAfterReopen) {
    KeyValueStore& s = *this->store;
    for (const IntEntry& e : kInts) s.SetInt(e.key, e.value);
    for (const TextEntry& e : kTexts) s.SetString(e.key, e.value);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before Commit" : "after reopen");
        KeyValueStore& current = *this->store;
        for (const IntEntry& e : kInts) {
            EXPECT_TRUE(current.HasKey(e.key)) << e.key;
            EXPECT_EQ(current.GetInt(e.key, 123), e.value) << e.key;
        }
        for (const TextEntry& e : kTexts) {
            EXPECT_TRUE(current.HasKey(e.key)) << e.key;
            EXPECT_EQ(current.GetString(e.key, "fallback"), e.value) << e.key;
        }
        // The embedded NUL is part of the key, not its end.
        EXPECT_FALSE(current.HasKey("nul"));
        if (pass == 0) this->Reopen();
    }
}

TYPED_TEST(KeyValueStoreContract, MissingOrOtherTypeReadsFallback) {
    KeyValueStore& s = *this->store;
    s.SetInt("number", 17);
    s.SetString("numeric text", "42");  // a text is never parsed as an int
    s.SetInt("deleted", 3);
    s.DeleteKey("deleted");

    struct Case {
        const char* key;
        bool has;
        int32_t intDefault;    // GetInt with the default fallback
        int32_t intFallback;   // GetInt with fallback -5
        std::string textDefault;
        std::string textFallback;  // GetString with fallback "none"
    };
    const Case cases[] = {
        {"missing", false, 0, -5, "", "none"},
        {"deleted", false, 0, -5, "", "none"},
        {"number", true, 17, 17, "", "none"},
        {"numeric text", true, 0, -5, "42", "42"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before Commit" : "after reopen");
        const KeyValueStore& current = *this->store;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(current.HasKey(c.key), c.has);
            EXPECT_EQ(current.GetInt(c.key), c.intDefault);
            EXPECT_EQ(current.GetInt(c.key, -5), c.intFallback);
            EXPECT_EQ(current.GetString(c.key), c.textDefault);
            EXPECT_EQ(current.GetString(c.key, "none"), c.textFallback);
        }
        if (pass == 0) this->Reopen();
    }
}

// Several writes to one key in one frame: the last one is what is kept, on disk too.
TYPED_TEST(KeyValueStoreContract, LastWriteOfAFrameWins) {
    KeyValueStore& s = *this->store;
    s.SetInt("int then text", 1);
    s.SetString("int then text", "now text");
    s.SetString("text then int", "was text");
    s.SetInt("text then int", 2);
    s.SetInt("set then delete", 3);
    s.DeleteKey("set then delete");
    s.DeleteKey("delete then set");
    s.SetInt("delete then set", 4);
    s.SetInt("twice", 5);
    s.SetInt("twice", 6);
    s.DeleteKey("never existed");

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before Commit" : "after reopen");
        const KeyValueStore& current = *this->store;
        EXPECT_EQ(current.GetString("int then text"), "now text");
        EXPECT_EQ(current.GetInt("int then text", -1), -1);
        EXPECT_EQ(current.GetInt("text then int"), 2);
        EXPECT_EQ(current.GetString("text then int", "int"), "int");
        EXPECT_FALSE(current.HasKey("set then delete"));
        EXPECT_EQ(current.GetInt("delete then set"), 4);
        EXPECT_EQ(current.GetInt("twice"), 6);
        EXPECT_FALSE(current.HasKey("never existed"));
        if (pass == 0) this->Reopen();
    }

    // A later frame overwrites and deletes what an earlier frame committed.
    this->store->SetString("twice", "changed");
    this->store->DeleteKey("delete then set");
    this->Reopen();
    EXPECT_EQ(this->store->GetString("twice"), "changed");
    EXPECT_FALSE(this->store->HasKey("delete then set"));
}

}  // namespace
}  // namespace platform
