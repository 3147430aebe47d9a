#include "platform/scene/World.h"

#include <algorithm>
#include <bit>

#include "platform/services/Log.h"

namespace platform {
namespace {
World* gCurrent = nullptr;

uint64_t PackSerial(uint32_t index, uint32_t generation) { return (static_cast<uint64_t>(generation) << 32) | index; }
uint32_t SlotOf(uint64_t serial) { return static_cast<uint32_t>(serial); }
uint32_t GenerationOf(uint64_t serial) { return static_cast<uint32_t>(serial >> 32); }

// A free slot of a table (the last freed, while its cache lines are warm), or a new one.
template <class Slot>
uint32_t TakeSlot(std::vector<Slot>& slots, std::vector<uint32_t>& freeSlots) {
    if (freeSlots.empty()) {
        slots.emplace_back();
        return static_cast<uint32_t>(slots.size() - 1);
    }
    const uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    return index;
}
}  // namespace

World::World() : scenes_(*this) {
    slots_.emplace_back();           // slot 0 is never used, so index 0 also reads as null
    componentSlots_.emplace_back();  // likewise, so serial 0 never resolves
    if (!gCurrent) MakeCurrent();
}

World::~World() {
    // Tear down like a final scene change: hooks first, then memory.
    sequences_.StopAll();
    DestroyTrees(roots_);
    if (gCurrent == this) {
        gCurrent = nullptr;
        TimeState::SetCurrent(nullptr);
    }
}

World& World::Current() { return *gCurrent; }
World* World::CurrentOrNull() { return gCurrent; }
void World::MakeCurrent() {
    gCurrent = this;
    TimeState::SetCurrent(&time_);
}

// --- objects ---------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    const uint32_t index = TakeSlot(slots_, freeSlots_);
    Slot& slot = slots_[index];
    const ObjectId id{index, slot.generation};
    slot.object = std::make_unique<SceneObject>(*this, id, std::move(name));
    SceneObject& object = *slot.object;
    ++liveObjects_;
    ++hierarchyVersion_;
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

Component* World::ResolveComponent(uint64_t serial) const {
    const uint32_t index = SlotOf(serial);
    if (index == 0 || index >= componentSlots_.size()) return nullptr;
    const ComponentSlot& slot = componentSlots_[index];
    return slot.generation == GenerationOf(serial) ? slot.component : nullptr;
}

Component* World::ResolveComponent(ObjectId object, uint64_t serial) const {
    Component* c = ResolveComponent(serial);
    return c && c->owner_->id_ == object ? c : nullptr;
}

bool World::IsAlive(uint64_t serial) const {
    const Component* c = ResolveComponent(serial);
    return c && !c->destroyed_;
}

void World::Destroy(SceneObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    pendingDestroy_.push_back(object.Id());
}

void World::DestroyImmediate(SceneObject& object) { DestroyTrees({object.Id()}); }

void World::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (Transform* p = root->transform_.parent()) root = &p->gameObject();
    std::vector<SceneObject*> subtree;
    CollectSubtree(*root, subtree);
    for (SceneObject* o : subtree) o->sceneHandle_ = kPersistentScene;
}

void World::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    std::vector<SceneObject*> stack;
    object.Walk(stack, [&out](SceneObject& o) {
        if (o.sweeping_) return WalkStep::SkipChildren;  // already in a teardown, with everything below it
        out.push_back(&o);
        return WalkStep::Continue;
    });
}

// Teardown in two halves. First the hooks, tree by tree in the order asked, just as
// destroying one tree at a time would run them; every hook runs before any memory
// goes, so OnDestroy may still look at siblings and at trees later in the batch. Then
// one sweep unlinks and frees the lot: each list the doomed objects sit in is
// compacted once, so a scene unload or a frame's deferred destroys cost time linear
// in the number of objects, not in objects times the scene.
void World::DestroyTrees(const std::vector<ObjectId>& tops) {
    const std::vector<ObjectId> asked = tops;  // `tops` may be a list the hooks change (roots_)
    std::vector<SceneObject*> doomed;
    for (ObjectId id : asked) {
        SceneObject* top = Resolve(id);
        if (!top || top->sweeping_) continue;  // gone, or inside a tree torn down already
        const size_t first = doomed.size();
        CollectSubtree(*top, doomed);
        for (size_t i = first; i < doomed.size(); ++i) doomed[i]->sweeping_ = doomed[i]->destroyed_ = true;
        // By index here and below: a hook may add a component to its own object.
        for (size_t i = first; i < doomed.size(); ++i) {
            auto& components = doomed[i]->components_;
            for (size_t k = 0; k < components.size(); ++k)
                if (components[k]->enableCalled_) Deactivate(*components[k]);
        }
        for (size_t i = first; i < doomed.size(); ++i) {
            SceneObject* o = doomed[i];
            sequences_.StopObject(o->Id());
            tweens_.CancelAll(o->Id());
            for (size_t k = 0; k < o->components_.size(); ++k) {
                Component& c = *o->components_[k];
                if (c.awoken_ && !c.onDestroyCalled_) {
                    c.onDestroyCalled_ = true;
                    c.OnDestroy();
                }
            }
        }
    }
    if (!doomed.empty()) SweepDoomed(doomed);
}

void World::SweepDoomed(std::vector<SceneObject*>& doomed) {
    auto sweeping = [this](ObjectId id) {
        const SceneObject* o = Resolve(id);
        return !o || o->sweeping_;
    };
    // Unlink each tree from its parent, touching every surviving parent's child list once.
    bool rootsTouched = false;
    std::vector<SceneObject*> parents;
    for (SceneObject* o : doomed) {
        SceneObject* parent = Resolve(o->transform_.parent_);
        if (!parent) {
            rootsTouched = true;
        } else if (!parent->sweeping_) {
            parents.push_back(parent);
        }
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (SceneObject* p : parents) std::erase_if(p->transform_.children_, sweeping);
    if (rootsTouched) std::erase_if(roots_, sweeping);
    if (!moved_.empty()) std::erase_if(moved_, sweeping);
    ++hierarchyVersion_;

    for (SceneObject* o : doomed)
        for (auto& c : o->components_) FreeComponentSlot(*c);
    // Timers of freed components can never fire (their serials no longer resolve);
    // dropping them here keeps the queue from holding them until they fall due.
    timers_.CancelDead([this](uint64_t serial) { return ResolveComponent(serial) != nullptr; });

    // Children were collected after their parents; free the deepest first.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const ObjectId id = (*it)->Id();
        Slot& slot = slots_[id.index];
        slot.object.reset();
        if (++slot.generation == 0) slot.generation = 1;
        freeSlots_.push_back(id.index);
        --liveObjects_;
    }
}

void World::FreeComponentSlot(Component& c) {
    if (ComponentRegistry* registry = RegistryOf(c)) {
        registry->Remove(c);
        registry->Touch();
    }
    ComponentSlot& slot = componentSlots_[SlotOf(c.serial_)];
    slot.component = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    freeComponentSlots_.push_back(SlotOf(c.serial_));
    hookListsDirty_ = true;
}

void World::DestroyComponentNow(Component& c) {
    // Either hook may tear down the whole object, this component with it; after each
    // one only the serial, never `c`, says whether it is still there.
    const uint64_t serial = c.serial_;
    if (c.enableCalled_) Deactivate(c);
    if (ResolveComponent(serial) != &c) return;
    if (c.awoken_ && !c.onDestroyCalled_) {
        c.onDestroyCalled_ = true;
        c.OnDestroy();
    }
    sequences_.StopComponent(serial);
    timers_.Cancel(serial);
    if (ResolveComponent(serial) != &c) return;
    FreeComponentSlot(c);
    auto& list = c.owner_->components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// --- components and activation ------------------------------------------------------------

void World::OnAttach(Component& c) {
    const uint32_t index = TakeSlot(componentSlots_, freeComponentSlots_);
    ComponentSlot& slot = componentSlots_[index];
    slot.component = &c;
    c.serial_ = PackSerial(index, slot.generation);
    c.attachOrder_ = nextAttachOrder_++;
    // A disabled member still counts for some look-ups (a canvas bounds its graphics).
    if (ComponentRegistry* registry = RegistryOf(c)) registry->Touch();
    for (Component::FrameHook hook : {Component::kUpdate, Component::kLateUpdate, Component::kFixedUpdate, Component::kOnGUI})
        if (c.HasFrameHook(hook)) hookLists_[HookIndex(hook)].push_back(c.serial_);
    unstarted_.push_back(c.serial_);
    if (buildDepth_ > 0) {
        pendingAwake_.push_back(c.serial_);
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
        if (ComponentRegistry* registry = RegistryOf(c)) registry->Add(c);
        c.OnEnable();
    }
}

void World::Deactivate(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    if (ComponentRegistry* registry = RegistryOf(c)) registry->Remove(c);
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

void World::RefreshHierarchy(SceneObject& top, bool parentActive, std::vector<SceneObject*>& changed) {
    std::vector<SceneObject*> stack;
    top.Walk(stack, [&](SceneObject& o) {
        // Parents come first, so a parent below `top` is already up to date.
        const SceneObject* parent = &o == &top ? nullptr : Resolve(o.transform_.parent_);
        const bool now = (parent ? parent->activeInHierarchy_ : parentActive) && o.activeSelf_;
        if (now != o.activeInHierarchy_) {
            o.activeInHierarchy_ = now;
            changed.push_back(&o);
        }
        return WalkStep::Continue;
    });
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
    ++hierarchyVersion_;
    const Vec3 worldPos = child.transform_.position();
    const Quat worldRot = child.transform_.rotation();
    const Vec3 worldScale = child.transform_.lossyScale();

    // Whatever is watched in the moving subtree now counts below the new parent instead.
    const int64_t watched = child.transform_.watchedBelow_;
    if (SceneObject* old = Resolve(child.transform_.parent_)) {
        if (watched != 0) old->transform_.AddWatchedBelow(-watched);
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
    if (watched != 0 && newParent) newParent->transform_.AddWatchedBelow(watched);
    child.transform_.Moved();
    if (worldPositionStays) {
        child.transform_.SetPosition(worldPos);
        child.transform_.SetRotation(worldRot);
        const Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
        child.transform_.SetLocalScale(worldScale / glm::max(parentScale, Vec3{1e-6f}));
    }
    std::vector<SceneObject*> changed;
    RefreshHierarchy(child, newParent ? newParent->activeInHierarchy_ : true, changed);
    ApplyActivation(changed);
}

World::BuildScope::BuildScope(World& world) : world_(world) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ > 0) return;
    // Awake and OnEnable in creation order, for what is active now that wiring is done.
    std::vector<uint64_t> pending;
    pending.swap(world_.pendingAwake_);
    for (uint64_t serial : pending) {
        Component* c = world_.ResolveComponent(serial);
        if (c && c->owner_->activeInHierarchy_) world_.Activate(*c);
    }
}

// --- registries and hierarchy order ---------------------------------------------------------------

ComponentRegistry& World::RegistryById(uint32_t id) const {
    if (id >= registries_.size()) registries_.resize(id + 1);
    if (!registries_[id]) registries_[id] = std::make_unique<ComponentRegistry>(*this);
    return *registries_[id];
}

ComponentRegistry* World::RegistryOf(const Component& c) const { return c.registryId_ ? &RegistryById(c.registryId_) : nullptr; }

uint32_t World::HierarchyOrder(const SceneObject& object) const {
    if (orderedAtVersion_ != hierarchyVersion_) {
        // Depth first, parents before children, children in order, inactive ones too.
        uint32_t next = 0;
        for (ObjectId id : roots_) {
            if (SceneObject* root = Resolve(id)) {
                root->Walk(walkStack_, [&next](SceneObject& o) {
                    o.hierarchyOrder_ = next++;
                    return WalkStep::Continue;
                });
            }
        }
        orderedAtVersion_ = hierarchyVersion_;
    }
    return object.hierarchyOrder_;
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
        Component* c = ResolveComponent(unstarted_[i]);
        if (c && !c->started_ && c->awoken_ && c->enableCalled_ && !c->destroyed_) {
            c->started_ = true;
            c->Start();
        }
    }
    std::erase_if(unstarted_, [this](uint64_t serial) {
        const Component* c = ResolveComponent(serial);
        return !c || c->started_;
    });
}

size_t World::HookIndex(Component::FrameHook hook) { return static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hook))); }

void World::RunHook(Component::FrameHook hook, void (Component::*call)()) {
    // Components attached during the pass wait for the next one; by index, since a
    // hook may attach components and grow the list.
    const std::vector<uint64_t>& list = hookLists_[HookIndex(hook)];
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ResolveComponent(list[i]);
        if (c && c->started_ && c->enabled_ && c->owner_->activeInHierarchy_ && !c->destroyed_) (c->*call)();
    }
}

void World::RunFixedUpdate() { RunHook(Component::kFixedUpdate, &Component::FixedUpdate); }

void World::RunUpdate() { RunHook(Component::kUpdate, &Component::Update); }

void World::RunTimersAndSequences() {
    timers_.FireDue(time_.gameTime, [this](uint64_t serial) { return IsAlive(serial); });
    sequences_.ResumeDue(time_);
}

void World::RunTweens() { tweens_.Update(time_.delta); }

void World::RunLateUpdate() { RunHook(Component::kLateUpdate, &Component::LateUpdate); }

void World::RunOnGUI() { RunHook(Component::kOnGUI, &Component::OnGUI); }

void World::RunEndOfFrame() { sequences_.ResumeEndOfFrame(time_); }

void World::FlushFrameEnd() {
    // Hooks run here may queue further destroys; those go in the next round.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<uint64_t> comps;
        comps.swap(pendingComponentDestroy_);
        for (uint64_t serial : comps)
            if (Component* c = ResolveComponent(serial)) DestroyComponentNow(*c);
        std::vector<ObjectId> ids;
        ids.swap(pendingDestroy_);
        DestroyTrees(ids);
    }
    scenes_.ApplyPending();
    if (hookListsDirty_) {
        for (auto& list : hookLists_)
            std::erase_if(list, [this](uint64_t serial) { return ResolveComponent(serial) == nullptr; });
        hookListsDirty_ = false;
    }
}

void World::UnloadSceneObjects(int sceneHandle) {
    std::vector<ObjectId> doomed;
    for (ObjectId id : roots_) {
        const SceneObject* o = Resolve(id);
        if (o && o->sceneHandle_ == sceneHandle) doomed.push_back(id);
    }
    DestroyTrees(doomed);
}

}  // namespace platform
