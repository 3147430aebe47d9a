#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/SequenceRunner.h"
#include "platform/time/Time.h"
#include "platform/time/TimerQueue.h"
#include "platform/tween/TweenRunner.h"

namespace platform {

// Owns every scene object (and through them every component), the clock, timers,
// sequences, tweens and the scene list. One world is current at a time; handles and
// the static accessors (Time, Ref) resolve against it.
//
// Objects live in a slot table: an ObjectId names a slot and its generation, so a
// handle to a destroyed object reads as empty even after its slot is reused. Components
// have a table of their own, and a component's serial packs its slot and generation
// the same way, so resolving a component handle or asking whether a timer's owner
// still lives costs one look-up, however many components exist.
//
// Everything deferred (destroys, Awake under a build scope, Start, the hook passes)
// holds serials or ids and resolves them when it runs: a hook may destroy anything
// at once, and the queue behind it then finds an empty slot rather than freed memory.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    // --- objects -------------------------------------------------------------------
    // A new active object in the active scene (or under `parent`, in the parent's scene).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; children go with their parent.
    void Destroy(SceneObject& object);
    // Now: hooks run at once. Never call on an object whose hooks are on the stack.
    void DestroyImmediate(SceneObject& object);
    // Moves the object's root into the scene that survives scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    // Inline: every handle and every parent link goes through it.
    SceneObject* Resolve(ObjectId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object.get() : nullptr;
    }
    Component* ResolveComponent(ObjectId object, uint64_t serial) const;
    // The component with this serial, if it has not been freed (it may be marked for
    // destruction at the end of the frame).
    Component* ResolveComponent(uint64_t serial) const;
    // Attached and not marked for destruction: what a timer asks before it fires.
    bool IsAlive(uint64_t componentSerial) const;

    // --- look-ups ------------------------------------------------------------------
    // An active object by name, or a '/'-separated path whose first name is a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    // Like Find, but also finds inactive objects; an active match wins over an inactive one.
    SceneObject* FindAny(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // The registry of one kind of component (one that names itself `RegisteredAs`).
    // Look-ups sort lazily, so a registry is reachable from a const world too.
    template <class Kind>
    ComponentRegistry& Registry() const {
        return RegistryById(detail::RegistryIdOf<Kind>());
    }
    ComponentRegistry* RegistryOf(const Component& component) const;

    // Change whenever an object is created, destroyed or moved in the hierarchy, and
    // whenever a tag changes: what caches of hierarchy order or of tag look-ups key on.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    uint64_t tagVersion() const { return tagVersion_; }
    // The object's position in a walk of every tree (roots in creation order, parents
    // before children, siblings in order), numbered afresh after the hierarchy changed.
    uint32_t HierarchyOrder(const SceneObject& object) const;

    // Calls visit(Transform&) for every watched transform (Transform::Watch) that may have
    // moved in the world since the last call: each one at or below a transform written
    // since then. A transform may come more than once; `visit` must not move anything.
    template <class Visit>
    void TakeMoved(Visit&& visit);

    // Root objects of every loaded scene, in creation order.
    std::vector<SceneObject*> Roots() const;
    size_t ObjectCount() const { return liveObjects_; }

    // While a scope is open, Awake and OnEnable of new components wait until it closes,
    // so a scene builder can wire fields first (a component sees a finished scene).
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    // --- frames -----------------------------------------------------------------------
    // The parts of a frame that live outside the world, in the order they run; an empty
    // step is skipped, so a harness passes only what it drives.
    struct FrameSteps {
        std::function<void()> input;    // after the clock advances, before Start
        std::function<void()> physics;  // between Start and Update
        std::function<void()> draw;     // after LateUpdate: immediate-mode GUI, drawing, audio
        std::function<void()> commit;   // after the end-of-frame routines, before deferred destroys
    };
    // One frame in the engine's order: advance the clock by dt (seconds), input, Start,
    // physics, Update, timers and sequences, tweens, LateUpdate, draw, end of frame,
    // commit, deferred destroys. Does not make this world current.
    void RunFrame(float dt, const FrameSteps& steps = {});

    // --- frame phases, in the order RunFrame calls them --------------------------------
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunTimersAndSequences();
    void RunTweens();
    void RunLateUpdate();
    void RunOnGUI();
    void RunEndOfFrame();
    // Deferred destroys, then a requested scene change.
    void FlushFrameEnd();

    // Delivers a hook to every active, enabled component of one object.
    template <class Fn>
    void ForEachActiveComponent(SceneObject& object, Fn&& fn);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    TimerQueue& timers() { return timers_; }
    SequenceRunner& sequences() { return sequences_; }
    TweenRunner& tweens() { return tweens_; }
    SceneManager& scenes() { return scenes_; }

    // Called by SceneManager.
    void UnloadSceneObjects(int sceneHandle);
    void SetActiveScene(int sceneHandle) { activeScene_ = sceneHandle; }
    int activeScene() const { return activeScene_; }
    static constexpr int kPersistentScene = -1;

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct Slot {
        std::unique_ptr<SceneObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;  // owned by its object
        uint32_t generation = 1;
    };
    static constexpr size_t kHookCount = 4;  // Update, LateUpdate, FixedUpdate, OnGUI

    void OnAttach(Component& component);
    void Reparent(SceneObject& child, SceneObject* newParent, bool worldPositionStays);
    void SetActive(SceneObject& object, bool active);
    void SetComponentEnabled(Component& component, bool enabled);
    void ApplyActivation(const std::vector<SceneObject*>& changed);
    void RefreshHierarchy(SceneObject& object, bool parentActive, std::vector<SceneObject*>& changed);
    void Activate(Component& component);
    void Deactivate(Component& component);
    void DestroyTrees(const std::vector<ObjectId>& tops);
    void SweepDoomed(std::vector<SceneObject*>& doomed);
    void DestroyComponentNow(Component& component);
    void FreeComponentSlot(Component& component);
    void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out);
    void RunHook(Component::FrameHook hook, void (Component::*call)());
    static size_t HookIndex(Component::FrameHook hook);
    SceneObject* FindPath(std::string_view path, bool includeInactive) const;
    ComponentRegistry& RegistryById(uint32_t id) const;
    template <class Visit>
    void VisitAll(bool includeInactive, Visit&& visit) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<ObjectId> roots_;
    size_t liveObjects_ = 0;

    std::vector<ComponentSlot> componentSlots_;
    std::vector<uint32_t> freeComponentSlots_;
    // Per frame hook, the serials of the components whose type overrides it, in attach
    // order (the order the passes call them). Freed ones stay until the end-of-frame
    // compaction, so a pass can iterate by index while components come and go.
    std::vector<uint64_t> hookLists_[kHookCount];
    bool hookListsDirty_ = false;
    // Components not yet started, in attach order, so the Start pass does not walk
    // every component each frame.
    std::vector<uint64_t> unstarted_;
    std::vector<uint64_t> pendingAwake_;
    std::vector<ObjectId> pendingDestroy_;
    std::vector<uint64_t> pendingComponentDestroy_;
    int buildDepth_ = 0;
    int activeScene_ = 0;
    uint64_t nextAttachOrder_ = 1;

    // Caches behind const look-ups: registries made on first use, the hierarchy numbering.
    mutable std::vector<std::unique_ptr<ComponentRegistry>> registries_;  // by registry id
    uint64_t hierarchyVersion_ = 1;
    mutable uint64_t orderedAtVersion_ = 0;  // hierarchy version the objects' hierarchyOrder_ was numbered at
    uint64_t tagVersion_ = 0;
    mutable std::vector<SceneObject*> walkStack_;  // scratch of the numbering walk
    // Transforms written since the last TakeMoved with something watched at or below them
    // (each once: Transform::listed_), and the scratch of the walk down from them.
    std::vector<ObjectId> moved_;
    std::vector<Transform*> movedWalk_;

    TimeState time_;
    TimerQueue timers_;
    SequenceRunner sequences_;
    TweenRunner tweens_;
    SceneManager scenes_;
};

}  // namespace platform

#include "platform/scene/SceneObjectInline.h"
#include "platform/scene/WorldInline.h"
