// The saved-progress store on the game's two hot paths: reading a cached int (the HUD and
// menus do it every frame) and the end-of-frame commit of a handful of writes.
#include "platform/services/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A data dir of its own, removed at the end.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevlo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// About as many keys as a full save holds: level locks, best times, paints, stickers.
void FillSave(platform::KeyValueStore& store) {
    for (int i = 0; i < 90; ++i) store.SetInt("Level" + std::to_string(i) + "Stars", i % 4);
    for (int i = 0; i < 10; ++i) store.SetString("Car" + std::to_string(i) + "Sticker", "sticker-" + std::to_string(i));
    store.SetInt("CurrentLevel", 7);
    store.Commit();
}

void BM_CachedIntRead(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    BenchDir dir;
    platform::SqliteStore::OpenResult opened = platform::SqliteStore::Open(dir.Path());
    if (!opened.store) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    FillSave(*opened.store);
    // Called through the interface, as game code does.
    platform::KeyValueStore* store = opened.store.get();
    benchmark::DoNotOptimize(store);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("CurrentLevel"));
}
BENCHMARK(BM_CachedIntRead);

void BM_FrameCommit(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    BenchDir dir;
    platform::SqliteStore::OpenResult opened = platform::SqliteStore::Open(dir.Path());
    if (!opened.store) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    FillSave(*opened.store);
    platform::KeyValueStore& store = *opened.store;
    const std::string keys[10] = {"Level0Stars", "Level1Stars", "Level2Stars", "Level3Stars", "Level4Stars",
                                  "Level5Stars", "Level6Stars", "Level7Stars", "Level8Stars", "CurrentLevel"};
    int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const std::string& key : keys) store.SetInt(key, frame);
        store.Commit();
    }
}
BENCHMARK(BM_FrameCommit);

}  // namespace

BENCHMARK_MAIN();
