#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/Transform.h"

namespace platform {

class World;
class Scene;

// What a visit of SceneObject::Walk asks of the walk next.
enum class WalkStep { Continue, SkipChildren, Stop };

// A node of the scene graph: name, tag, own active flag, transform and components.
// Made and destroyed only through the World, which owns it.
class SceneObject {
public:
    SceneObject(World& world, ObjectId id, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    ObjectId Id() const { return id_; }
    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    // Destroy() was called on it (or on a parent); it goes at the end of the frame.
    bool isDestroyed() const { return destroyed_; }
    // Active itself and through every parent; cached, kept current by SetActive/SetParent.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // The id of the scene that holds this object (World::SceneOf resolves it).
    int sceneHandle() const { return sceneHandle_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Component& base = ref;
        base.frameHooks_ = Component::FrameHooksOf<T>();
        // A kind that subsystems look up names itself (or its base) `RegisteredAs`.
        if constexpr (requires { typename T::RegisteredAs; })
            base.registryId_ = detail::RegistryIdOf<typename T::RegisteredAs>();
        Attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }

    // Depth first, this object first. Inactive objects are skipped unless asked for.
    // Defined in SceneObjectInline.h, which World.h brings in.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false);
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false);
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // The one walk of the tree, which every look-up that still walks goes through: depth
    // first from this object, a parent before its children, children in order, inactive
    // ones included. `visit(SceneObject&)` returns a WalkStep; the result is Stop if a
    // visit stopped the walk. `stack` is scratch, so a caller that walks often can keep
    // its capacity. Defined in SceneObjectInline.h.
    template <class Visit>
    WalkStep Walk(std::vector<SceneObject*>& stack, Visit&& visit);

    // Removes one component at the end of the frame (OnDisable, OnDestroy first).
    void DestroyComponent(Component& component);

private:
    friend class World;
    void Attach(std::unique_ptr<Component> component);
    template <class Visit>
    void VisitSubtree(bool includeInactive, Visit&& visit);

    World& world_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool sweeping_ = false;  // its hooks have run in a teardown; its memory goes next
    int sceneHandle_ = 0;
    uint32_t hierarchyOrder_ = 0;  // position in a walk of every tree; see World::HierarchyOrder
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
