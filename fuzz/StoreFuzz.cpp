// Fuzz target: the saved-progress store opened on arbitrary bytes as progress.db (and,
// when the input asks, as its write-ahead log). Opening must never crash; a store that
// opens writable must keep what it commits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/Log.h"
#include "platform/store/SqliteStore.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// One scratch folder for the whole run, removed when the process ends.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        // In memory where there is a tmpfs: SQLite syncs its files, and on a disk that sync
        // is most of an input's time.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "brevlo-fuzz-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.path;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::SetQuiet(true);
    const fs::path& dir = Folder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);

    // "W" then two bytes: the rest splits there into the database and its WAL.
    size_t databaseSize = size;
    if (size > 3 && data[0] == 'W') {
        databaseSize = (static_cast<size_t>(data[1]) << 8 | data[2]) % (size - 3);
        WriteFile(dir / "progress.db-wal", data + 3 + databaseSize, size - 3 - databaseSize);
        data += 3;
        size -= 3;
    }
    WriteFile(dir / "progress.db", data, databaseSize);

    bool writable = false;
    {
        SqliteStore::OpenResult opened = SqliteStore::Open(dir);
        if (opened.status == SqliteStore::OpenStatus::Locked) std::abort();  // nobody else holds it
        if (opened.store) {
            writable = !opened.store->readOnly();
            opened.store->SetInt("LevelLock", 7);
            opened.store->SetString("SavedTime", "-8584923124854775808");
        }
    }
    if (writable) {
        SqliteStore::OpenResult again = SqliteStore::Open(dir);
        if (!again.store || again.store->GetInt("LevelLock") != 7 ||
            again.store->GetString("SavedTime") != "-8584923124854775808")
            std::abort();
    }
    Log::ClearMemory();
    return 0;
}
