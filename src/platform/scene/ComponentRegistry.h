#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Component;
class World;

namespace detail {
uint32_t NextRegistryId();
// A small number per registered kind, 1 and up; 0 means "in no registry".
template <class Kind>
uint32_t RegistryIdOf() {
    static const uint32_t id = NextRegistryId();
    return id;
}
}  // namespace detail

// The members of one kind of component (mesh renderers, cameras, canvases, ...) that
// are enabled on active objects: a kind opts in by naming itself `RegisteredAs`, and
// the world adds a member when its OnEnable runs and removes it when its OnDisable
// runs, so a subsystem finds its members without walking the scene.
//
// Members() hands them out in hierarchy order: an object's before its children's,
// siblings in order, one object's components in attach order. That is the order a
// walk of the tree met them in, so draw order and event order do not depend on when
// something was enabled. Sorting happens only when a member came or went or the
// hierarchy changed; a steady frame just reads the list.
//
// A member may be marked for destruction at the end of the frame and still be listed
// until then; callers check isActiveAndEnabled(), as a walk of the tree did.
class ComponentRegistry {
public:
    explicit ComponentRegistry(const World& world) : world_(world) {}
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    const std::vector<Component*>& Members();
    // Changes whenever Members() or any member's isActiveAndEnabled() may have
    // changed; never repeats across registries or worlds, so a cache keyed on it
    // cannot mistake one world's members for another's.
    uint64_t Version();

private:
    friend class World;
    friend class SceneObject;
    void Add(Component& component);
    void Remove(Component& component);
    // A member may have changed without coming or going (marked for destruction), or
    // a component of the kind was attached or freed while disabled.
    void Touch();

    const World& world_;
    std::vector<Component*> members_;       // removed ones are null until the next sort
    std::vector<uint32_t> positionBySlot_;  // by component slot: index in members_ + 1, 0 if absent
    bool dirty_ = false;
    uint64_t sortedAtHierarchy_ = 0;  // the world's hierarchy version at the last sort
    uint64_t version_ = 0;
};

}  // namespace platform
