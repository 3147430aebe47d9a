#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/scene/ObjectId.h"

namespace platform {

class SceneObject;
class Component;

namespace detail {
SceneObject* ResolveObject(ObjectId id);
Component* ResolveComponent(ObjectId id, uint64_t serial);
// Out of line so that a handle can be made where only Component.h is included.
ObjectId IdOf(const SceneObject& object);
ObjectId OwnerIdOf(const Component& component);
uint64_t SerialOf(const Component& component);
}  // namespace detail

// A handle to a scene object or to one of its components that survives the object's
// destruction: it then reads as empty. Keep these, never raw pointers, past a call.
//
// Resolving costs a table look-up, so resolve once per call and use the pointer locally.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }

    // Converting from a handle of a derived component type.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : object_(other.Object()), serial_(other.Serial()) {}

    T* Get() const {
        if (!object_) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return detail::ResolveObject(object_);
        } else {
            return static_cast<T*>(detail::ResolveComponent(object_, serial_));
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return object_ == other.object_ && serial_ == other.serial_; }

    void Reset() { object_ = {}; serial_ = 0; }
    ObjectId Object() const { return object_; }
    uint64_t Serial() const { return serial_; }

private:
    void Assign(T* target);

    ObjectId object_{};
    uint64_t serial_ = 0;  // component serial (its slot and generation); 0 for an object handle
};

template <class T>
void Ref<T>::Assign(T* target) {
    if (!target) return;
    if constexpr (std::is_same_v<T, SceneObject>) {
        object_ = detail::IdOf(*target);
    } else {
        const Component& c = *target;
        object_ = detail::OwnerIdOf(c);
        serial_ = detail::SerialOf(c);
    }
}

}  // namespace platform
