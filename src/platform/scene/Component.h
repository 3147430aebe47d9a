#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/scene/Ref.h"
#include "platform/time/Sequence.h"

namespace platform {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;
struct PointerEvent;

// Behaviour attached to a scene object. The world calls the hooks below; each has an
// empty default so a component overrides only what it needs.
//
// Lifecycle: Awake once, when the object is first active (after the scene builder has
// wired every field); OnEnable each time it becomes active and enabled; Start once,
// before its first Update; OnDisable when it stops being active and enabled; OnDestroy
// once, if Awake ran. Sequences stop when the object is deactivated; timers stop when
// the component is destroyed.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(Collision& collision) {}
    virtual void OnPointerDown(PointerEvent& event) {}
    virtual void OnPointerUp(PointerEvent& event) {}
    virtual void OnPointerClick(PointerEvent& event) {}
    virtual void OnDrag(PointerEvent& event) {}
    virtual void OnGUI() {}

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // This component's handle in the world's component table: slot in the low half,
    // generation in the high half. Never 0, never reused for another component.
    uint64_t Serial() const { return serial_; }
    bool isDestroyed() const { return destroyed_; }
    bool started() const { return started_; }

    // Calls `method` on this component after `delaySeconds` of game time.
    template <class T>
    void Invoke(void (T::*method)(), float delaySeconds) {
        T* self = static_cast<T*>(this);
        InvokeCall([self, method] { (self->*method)(); }, delaySeconds);
    }
    void InvokeCall(std::function<void()> call, float delaySeconds);
    void CancelInvoke();
    bool IsInvoking() const;

    // Runs the sequence up to its first wait now, then from the world's sequence phases.
    // Ignored (and logged) while the object is inactive, like a routine on a hidden object.
    void StartCoroutine(Sequence sequence);
    void StopAllCoroutines();

    // The per-frame hooks a component type overrides, found when SceneObject adds it:
    // the world's frame passes skip the rest (most components, renderers and colliders
    // among them, have none) without touching their objects.
    enum FrameHook : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kOnGUI = 8, kAllFrameHooks = 15 };
    template <class T>
    static constexpr uint8_t FrameHooksOf() {
        using Base = void (Component::*)();
        return (std::is_same_v<decltype(&T::Update), Base> ? 0 : kUpdate) |
               (std::is_same_v<decltype(&T::LateUpdate), Base> ? 0 : kLateUpdate) |
               (std::is_same_v<decltype(&T::FixedUpdate), Base> ? 0 : kFixedUpdate) |
               (std::is_same_v<decltype(&T::OnGUI), Base> ? 0 : kOnGUI);
    }
    bool HasFrameHook(FrameHook hook) const { return (frameHooks_ & hook) != 0; }

    // Rises with every component attached to the world: orders one object's components.
    uint64_t attachOrder() const { return attachOrder_; }

private:
    friend class SceneObject;
    friend class World;

    uint8_t frameHooks_ = kAllFrameHooks;
    uint32_t registryId_ = 0;  // the ComponentRegistry of its kind, if the kind has one
    SceneObject* owner_ = nullptr;
    uint64_t serial_ = 0;
    uint64_t attachOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool onDestroyCalled_ = false;
};

}  // namespace platform
