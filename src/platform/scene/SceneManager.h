#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

// Progress of an asynchronous scene load. The game has one thread, so the "load" is
// the new scene's builder, run at the end of a later frame; progress reads 0 until
// then and 1 once the scene has replaced the old one.
struct AsyncLoad {
    float progress = 0;
    bool isDone = false;
};

// The scene list (position 0 is the boot scene) and the loader. A load asked for
// during a frame happens at the end of that frame; a new scene replaces the old one
// completely, except for objects marked to survive loads.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(World& world) : world_(world) {}

    // Appends to the scene list; the position is the order of registration.
    void Register(std::string name, Builder builder);
    // A scene reachable by name only (tools and test scenes), not in the list.
    void RegisterExtra(std::string name, Builder builder);
    bool Has(std::string_view name) const;
    int SceneCountInBuildSettings() const;

    // False (and a log line) for an unknown scene; nothing changes then.
    bool LoadScene(std::string_view name);
    bool LoadScene(int position);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);

    // Builds a scene at once; only for start-up and tests, never inside a frame.
    bool LoadNow(std::string_view name);

    const std::string& activeName() const { return activeName_; }
    int activePosition() const { return activePosition_; }
    bool HasPending() const { return pending_ >= 0; }
    // Counts scene loads, so a caller can tell a replay of the same scene from no change.
    uint64_t loadCount() const { return loadCount_; }

    // End of frame: carries out the requested change, if any.
    void ApplyPending();

private:
    struct Entry {
        std::string name;
        Builder builder;
        bool inList;
    };
    int IndexOf(std::string_view name) const;
    int PositionOf(int index) const;
    void Build(int index);

    World& world_;
    std::vector<Entry> entries_;
    int pending_ = -1;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    std::string activeName_;
    int activePosition_ = -1;
    int nextHandle_ = 1;
    uint64_t loadCount_ = 0;
};

}  // namespace platform
