#include "platform/scene/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/services/Log.h"

namespace platform {
namespace {
World* gCurrent = nullptr;
}

World::World() : scenes_(*this) {
    slots_.emplace_back();  // slot 0 is never used, so index 0 also reads as null
    if (!gCurrent) gCurrent = this;
}

World::~World() {
    // Tear down like a final scene change: hooks first, then memory.
    sequences_.StopAll();
    std::vector<ObjectId> roots = roots_;
    for (ObjectId id : roots)
        if (SceneObject* o = Resolve(id)) DestroyNow(*o);
    if (gCurrent == this) gCurrent = nullptr;
}

World& World::Current() { return *gCurrent; }
World* World::CurrentOrNull() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

// --- objects ---------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    const ObjectId id{index, slot.generation};
    slot.object = std::make_unique<SceneObject>(*this, id, std::move(name));
    SceneObject& object = *slot.object;
    ++liveObjects_;
    if (parent) {
        object.sceneHandle_ = parent->sceneHandle_;
        object.transform_.parent_ = parent->Id();
        parent->transform_.children_.push_back(id);
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        object.sceneHandle_ = activeScene_;
        roots_.push_back(id);
    }
    return object;
}

SceneObject* World::Resolve(ObjectId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* World::ResolveComponent(ObjectId object, uint64_t serial) const {
    SceneObject* o = Resolve(object);
    if (!o) return nullptr;
    for (const auto& c : o->components_)
        if (c->serial_ == serial) return c.get();
    return nullptr;
}

bool World::IsAlive(uint64_t serial) const {
    // Timers only hold the serial; a linear scan is fine at the rate timers fire.
    for (const Component* c : components_)
        if (c && c->serial_ == serial) return !c->destroyed_;
    return false;
}

void World::Destroy(SceneObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    pendingDestroy_.push_back(object.Id());
}

void World::DestroyImmediate(SceneObject& object) { DestroyNow(object); }

void World::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (Transform* p = root->transform_.parent()) root = &p->gameObject();
    std::vector<SceneObject*> subtree;
    CollectSubtree(*root, subtree);
    for (SceneObject* o : subtree) o->sceneHandle_ = kPersistentScene;
}

void World::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (ObjectId id : object.transform_.children_)
        if (SceneObject* child = Resolve(id)) CollectSubtree(*child, out);
}

void World::DestroyNow(SceneObject& object) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    // Every hook runs before any memory goes, so OnDestroy may still look at siblings.
    for (SceneObject* o : subtree) {
        o->destroyed_ = true;
        for (auto& c : o->components_) {
            if (c->enableCalled_) Deactivate(*c);
        }
    }
    for (SceneObject* o : subtree) {
        sequences_.StopObject(o->Id());
        tweens_.CancelAll(o->Id());
        for (auto& c : o->components_) {
            if (c->awoken_ && !c->onDestroyCalled_) {
                c->onDestroyCalled_ = true;
                c->OnDestroy();
            }
            timers_.Cancel(c->serial_);
        }
    }
    // Unlink from the parent (or the root list) before freeing.
    if (SceneObject* parent = Resolve(object.transform_.parent_)) {
        std::erase(parent->transform_.children_, object.Id());
    } else {
        std::erase(roots_, object.Id());
    }
    // One pass over the component list however large the subtree (a whole scene, say).
    std::unordered_set<const Component*> freed;
    for (SceneObject* o : subtree)
        for (auto& c : o->components_) freed.insert(c.get());
    if (!freed.empty()) {
        auto gone = [&](Component* c) { return c && freed.count(c) > 0; };
        std::replace_if(components_.begin(), components_.end(), gone, nullptr);
        std::replace_if(unstarted_.begin(), unstarted_.end(), gone, nullptr);
        std::erase_if(pendingAwake_, gone);
        std::erase_if(pendingComponentDestroy_, gone);
        componentsDirty_ = true;
    }
    // Children were collected after their parents; free the deepest first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        const ObjectId id = (*it)->Id();
        Slot& slot = slots_[id.index];
        slot.object.reset();
        if (++slot.generation == 0) slot.generation = 1;
        freeSlots_.push_back(id.index);
        --liveObjects_;
    }
}

void World::DestroyComponentNow(Component& c) {
    if (c.enableCalled_) Deactivate(c);
    if (c.awoken_ && !c.onDestroyCalled_) {
        c.onDestroyCalled_ = true;
        c.OnDestroy();
    }
    sequences_.StopComponent(c.serial_);
    timers_.Cancel(c.serial_);
    std::replace(components_.begin(), components_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(unstarted_.begin(), unstarted_.end(), &c, static_cast<Component*>(nullptr));
    std::erase(pendingAwake_, &c);
    componentsDirty_ = true;
    auto& list = c.owner_->components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// --- components and activation ------------------------------------------------------------

void World::OnAttach(Component& c) {
    c.serial_ = nextSerial_++;
    components_.push_back(&c);
    unstarted_.push_back(&c);
    if (buildDepth_ > 0) {
        pendingAwake_.push_back(&c);
    } else if (c.owner_->activeInHierarchy_) {
        Activate(c);
    }
}

void World::Activate(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have deactivated the object or disabled the component.
    if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.enableCalled_ && !c.destroyed_) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
}

void World::Deactivate(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

void World::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.owner_->activeInHierarchy_ || buildDepth_ > 0) return;
    if (enabled) {
        Activate(c);
    } else {
        Deactivate(c);
    }
}

void World::RefreshHierarchy(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed) {
    const bool now = parentActive && o.activeSelf_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        changed.push_back(&o);
    }
    for (ObjectId id : o.transform_.children_)
        if (SceneObject* child = Resolve(id)) RefreshHierarchy(*child, now, changed);
}

void World::SetActive(SceneObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    const SceneObject* parent = Resolve(object.transform_.parent_);
    std::vector<SceneObject*> changed;
    RefreshHierarchy(object, parent ? parent->activeInHierarchy_ : true, changed);
    ApplyActivation(changed);
}

void World::ApplyActivation(const std::vector<SceneObject*>& changed) {
    // Hooks may create or destroy objects; hold ids, not the pointers just collected.
    std::vector<ObjectId> ids;
    ids.reserve(changed.size());
    for (SceneObject* o : changed) ids.push_back(o->Id());
    for (ObjectId id : ids) {
        SceneObject* o = Resolve(id);
        if (!o) continue;
        const bool activeNow = o->activeInHierarchy_;
        if (!activeNow) sequences_.StopObject(id);
        if (buildDepth_ > 0) continue;  // the build scope activates what is active when it closes
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (activeNow) {
                Activate(c);
            } else {
                Deactivate(c);
            }
            if (!Resolve(id)) break;
        }
    }
}

void World::Reparent(SceneObject& child, SceneObject* newParent, bool worldPositionStays) {
    if (newParent == &child) return;
    if (newParent && newParent->transform_.IsChildOf(child.transform_)) return;  // would make a cycle
    const Vec3 worldPos = child.transform_.position();
    const Quat worldRot = child.transform_.rotation();
    const Vec3 worldScale = child.transform_.lossyScale();

    if (SceneObject* old = Resolve(child.transform_.parent_)) {
        std::erase(old->transform_.children_, child.Id());
    } else {
        std::erase(roots_, child.Id());
    }
    if (newParent) {
        child.transform_.parent_ = newParent->Id();
        newParent->transform_.children_.push_back(child.Id());
        std::vector<SceneObject*> subtree;
        CollectSubtree(child, subtree);
        for (SceneObject* o : subtree) o->sceneHandle_ = newParent->sceneHandle_;
    } else {
        child.transform_.parent_ = {};
        roots_.push_back(child.Id());
    }
    if (worldPositionStays) {
        child.transform_.SetPosition(worldPos);
        child.transform_.SetRotation(worldRot);
        const Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
        child.transform_.localScale = worldScale / glm::max(parentScale, Vec3{1e-6f});
    }
    std::vector<SceneObject*> changed;
    RefreshHierarchy(child, newParent ? newParent->activeInHierarchy_ : true, changed);
    ApplyActivation(changed);
}

World::BuildScope::BuildScope(World& world) : world_(world) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ > 0) return;
    // Awake and OnEnable in creation order, for what is active now that wiring is done.
    std::vector<Component*> pending;
    pending.swap(world_.pendingAwake_);
    for (Component* c : pending) {
        if (std::find(world_.components_.begin(), world_.components_.end(), c) == world_.components_.end()) continue;
        if (c->owner_->activeInHierarchy_) world_.Activate(*c);
    }
}

// --- look-ups ----------------------------------------------------------------------------------

SceneObject* World::FindPath(std::string_view path, bool includeInactive) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    if (slash == std::string_view::npos) {
        SceneObject* found = nullptr;
        VisitAll(includeInactive, [&](SceneObject& o) {
            if (o.destroyed_ || o.name_ != first) return false;
            found = &o;
            return true;
        });
        return found;
    }
    const std::string_view rest = path.substr(slash + 1);
    for (ObjectId id : roots_) {
        SceneObject* root = Resolve(id);
        if (!root || root->name_ != first || root->destroyed_) continue;
        if (Transform* t = root->transform_.Find(rest)) {
            SceneObject& o = t->gameObject();
            if (includeInactive || o.activeInHierarchy_) return &o;
        }
    }
    return nullptr;
}

SceneObject* World::Find(std::string_view nameOrPath) const { return FindPath(nameOrPath, false); }

SceneObject* World::FindAny(std::string_view nameOrPath) const {
    if (SceneObject* active = FindPath(nameOrPath, false)) return active;
    return FindPath(nameOrPath, true);
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    VisitAll(false, [&](SceneObject& o) {
        if (o.destroyed_ || o.tag_ != tag) return false;
        found = &o;
        return true;
    });
    return found;
}

std::vector<SceneObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    VisitAll(false, [&](SceneObject& o) {
        if (!o.destroyed_ && o.tag_ == tag) out.push_back(&o);
        return false;
    });
    return out;
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    for (ObjectId id : roots_)
        if (SceneObject* o = Resolve(id)) out.push_back(o);
    return out;
}

// --- frames ------------------------------------------------------------------------------------

void World::RunFrame(float dt, const FrameSteps& steps) {
    time_.Advance(dt);
    if (steps.input) steps.input();
    RunStarts();
    if (steps.physics) steps.physics();
    RunUpdate();
    RunTimersAndSequences();
    RunTweens();
    RunLateUpdate();
    if (steps.draw) steps.draw();
    RunEndOfFrame();
    if (steps.commit) steps.commit();
    FlushFrameEnd();
}

// --- frame phases ------------------------------------------------------------------------------

void World::RunStarts() {
    // Start runs once, for components that are active and enabled by now. A Start may
    // add components; those wait for the next pass.
    const size_t count = unstarted_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = unstarted_[i];
        if (c && !c->started_ && c->awoken_ && c->enableCalled_ && !c->destroyed_) {
            c->started_ = true;
            c->Start();
        }
    }
    std::erase_if(unstarted_, [](const Component* c) { return !c || c->started_; });
}

namespace {
template <class Hook>
void RunHook(std::vector<Component*>& components, Component::FrameHook which, Hook hook) {
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components[i];
        if (c && c->HasFrameHook(which) && c->started() && c->enabled() && c->gameObject().activeInHierarchy() &&
            !c->isDestroyed())
            hook(*c);
    }
}
}  // namespace

void World::RunFixedUpdate() {
    RunHook(components_, Component::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
}

void World::RunUpdate() {
    RunHook(components_, Component::kUpdate, [](Component& c) { c.Update(); });
}

void World::RunTimersAndSequences() {
    timers_.FireDue(time_.gameTime, [this](uint64_t serial) { return IsAlive(serial); });
    sequences_.ResumeDue(time_);
}

void World::RunTweens() { tweens_.Update(*this, time_.delta); }

void World::RunLateUpdate() {
    RunHook(components_, Component::kLateUpdate, [](Component& c) { c.LateUpdate(); });
}

void World::RunOnGUI() {
    RunHook(components_, Component::kOnGUI, [](Component& c) { c.OnGUI(); });
}

void World::RunEndOfFrame() { sequences_.ResumeEndOfFrame(time_); }

void World::FlushFrameEnd() {
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroy_);
        for (Component* c : comps) DestroyComponentNow(*c);
        std::vector<ObjectId> ids;
        ids.swap(pendingDestroy_);
        for (ObjectId id : ids)
            if (SceneObject* o = Resolve(id)) DestroyNow(*o);
    }
    scenes_.ApplyPending();
    if (componentsDirty_) {
        std::erase(components_, nullptr);
        componentsDirty_ = false;
    }
}

void World::UnloadSceneObjects(int sceneHandle) {
    std::vector<ObjectId> roots = roots_;
    for (ObjectId id : roots) {
        SceneObject* o = Resolve(id);
        if (o && o->sceneHandle_ == sceneHandle) DestroyNow(*o);
    }
}

}  // namespace platform
