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
    // Work a builder would otherwise start with that needs nothing but the CPU: painting
    // its pictures, working out its meshes' arrays. Start-up runs the first scene's on a
    // second thread while the window, GL and sound open, and waits for it to end before
    // the builder runs, which then finds the results made. It must not touch the world,
    // GL, SDL or the log, and what it makes must be safe to make from any thread (a
    // function-local static is).
    using Preparer = std::function<void()>;

    explicit SceneManager(World& world) : world_(world) {}

    // Appends to the scene list; the position is the order of registration.
    void Register(std::string name, Builder builder, Preparer prepare = {});
    // A scene reachable by name only (tools and test scenes), not in the list.
    void RegisterExtra(std::string name, Builder builder, Preparer prepare = {});
    bool Has(std::string_view name) const;
    // The preparer of the scene of that name, or at that list position; empty for an
    // unknown scene or one without.
    Preparer PreparerOf(std::string_view name) const;
    Preparer PreparerAt(int position) const;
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
        Preparer prepare;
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
