/*
 * Keeps listed and name-only scenes in one vector and replaces the world's active scene with one
 * of them. A load request only records an index in pending_, which ApplyPending later hands to
 * Build; LoadNow calls Build directly. A later successful request overwrites an earlier one. List
 * positions count only entries with inList set, so they can differ from vector indices.
 */
#include "platform/scene/SceneManager.h"

#include "platform/scene/World.h"
#include "platform/services/Log.h"

namespace platform {

void SceneManager::Register(std::string name, Builder builder, Preparer prepare) {
    entries_.push_back({std::move(name), std::move(builder), std::move(prepare), true});
}

void SceneManager::RegisterExtra(std::string name, Builder builder, Preparer prepare) {
    entries_.push_back({std::move(name), std::move(builder), std::move(prepare), false});
}

SceneManager::Preparer SceneManager::PreparerOf(std::string_view name) const {
    const int index = IndexOf(name);
    return index < 0 ? Preparer{} : entries_[static_cast<size_t>(index)].prepare;
}

SceneManager::Preparer SceneManager::PreparerAt(int position) const {
    int seen = 0;
    // With entries listed, extra, listed, position 1 is the entry at index 2, since seen advances
    // only on listed ones. A negative or too large position matches nothing.
    for (const Entry& e : entries_)
        if (e.inList && seen++ == position) return e.prepare;
    return {};
}

int SceneManager::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

int SceneManager::PositionOf(int index) const {
    // A name-only scene has no position, so it gives -1 like an unknown index.
    if (index < 0 || !entries_[index].inList) return -1;
    int position = 0;
    for (int i = 0; i < index; ++i)
        if (entries_[i].inList) ++position;
    return position;
}

bool SceneManager::Has(std::string_view name) const { return IndexOf(name) >= 0; }

int SceneManager::SceneCountInBuildSettings() const {
    int n = 0;
    for (const Entry& e : entries_) n += e.inList ? 1 : 0;
    return n;
}

bool SceneManager::LoadScene(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Error("no scene named " + std::string(name));
        return false;
    }
    pending_ = index;
    // Drops the handle of an earlier asynchronous request, so this load does not mark that one as
    // done.
    pendingAsync_.reset();
    return true;
}

bool SceneManager::LoadScene(int position) {
    int seen = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].inList) continue;
        if (seen++ == position) {
            pending_ = static_cast<int>(i);
            pendingAsync_.reset();
            return true;
        }
    }
    Log::Error("no scene at list position " + std::to_string(position));
    return false;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto load = std::make_shared<AsyncLoad>();
    // LoadScene clears pendingAsync_, so the new handle is stored only after it. An unknown name
    // still returns a non-null handle, whose isDone stays false.
    if (!LoadScene(name)) return load;
    pendingAsync_ = load;
    return load;
}

bool SceneManager::LoadNow(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Error("no scene named " + std::string(name));
        return false;
    }
    Build(index);
    return true;
}

void SceneManager::ApplyPending() {
    if (pending_ < 0) return;
    const int index = pending_;
    // Cleared before Build, so that a scene change requested by a hook or builder running inside
    // it stays pending for the next call.
    pending_ = -1;
    std::shared_ptr<AsyncLoad> async = std::move(pendingAsync_);
    Build(index);
    if (async) {
        async->progress = 1;
        async->isDone = true;
    }
}

void SceneManager::Build(int index) {
    // The old scene goes completely (its hooks run now), then the new one is built and
    // woken in one piece.
    world_.UnloadSceneObjects(world_.activeScene());
    const int handle = nextHandle_++;
    world_.SetActiveScene(handle);
    // The old scene's hooks still saw the old name, position and count; the builder below already
    // sees the new ones.
    activeName_ = entries_[index].name;
    activePosition_ = PositionOf(index);
    ++loadCount_;
    Log::Info("scene " + activeName_);
    World::BuildScope scope(world_);
    entries_[index].builder(world_);
}

}  // namespace platform
