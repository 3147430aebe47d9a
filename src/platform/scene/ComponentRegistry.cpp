/*
 * Keeps a lazily sorted list: Add and Remove only append or blank an entry and mark it dirty, and
 * Members() later compacts, sorts and renumbers.
 */
#include "platform/scene/ComponentRegistry.h"

#include <algorithm>

#include "platform/scene/World.h"

namespace platform {

namespace detail {
uint32_t NextRegistryId() {
    static uint32_t next = 1;
    return next++;
}
}  // namespace detail

namespace {
uint64_t gNextVersion = 1;
uint32_t SlotOf(const Component& c) { return static_cast<uint32_t>(c.Serial()); }
}  // namespace

void ComponentRegistry::Add(Component& c) {
    const uint32_t slot = SlotOf(c);
    if (slot >= positionBySlot_.size()) positionBySlot_.resize(slot + 1, 0);
    if (positionBySlot_[slot] != 0) return;
    members_.push_back(&c);
    // Taken after the push, so the first member stores 1 and 0 stays free to mean absent.
    positionBySlot_[slot] = static_cast<uint32_t>(members_.size());
    dirty_ = true;
    Touch();
}

void ComponentRegistry::Remove(Component& c) {
    const uint32_t slot = SlotOf(c);
    if (slot >= positionBySlot_.size() || positionBySlot_[slot] == 0) return;
    // Blanked, not erased: erasing would shift later members and falsify their stored positions.
    members_[positionBySlot_[slot] - 1] = nullptr;
    positionBySlot_[slot] = 0;
    dirty_ = true;
    Touch();
}

void ComponentRegistry::Touch() { version_ = gNextVersion++; }

const std::vector<Component*>& ComponentRegistry::Members() {
    const uint64_t hierarchy = world_.hierarchyVersion();
    if (!dirty_ && sortedAtHierarchy_ == hierarchy) return members_;
    // Nulls must go before the sort, whose comparison dereferences its entries.
    std::erase(members_, nullptr);
    std::sort(members_.begin(), members_.end(), [this](const Component* a, const Component* b) {
        const uint32_t oa = world_.HierarchyOrder(a->gameObject()), ob = world_.HierarchyOrder(b->gameObject());
        return oa != ob ? oa < ob : a->attachOrder() < b->attachOrder();
    });
    for (size_t i = 0; i < members_.size(); ++i) positionBySlot_[SlotOf(*members_[i])] = static_cast<uint32_t>(i + 1);
    dirty_ = false;
    sortedAtHierarchy_ = hierarchy;
    Touch();
    return members_;
}

uint64_t ComponentRegistry::Version() {
    // Sorting may itself change the version, so it has to come before the read.
    Members();
    return version_;
}

}  // namespace platform
