/*
 * Holds the scene object operations that need the complete World type, along with the look-ups
 * behind Ref. Component changes are recorded on the object first and then passed to the world.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/World.h"

namespace platform {

SceneObject::SceneObject(World& world, ObjectId id, std::string name)
    : world_(world), id_(id), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) { world_.SetActive(*this, active); }

void SceneObject::SetTag(std::string tag) {
    // Setting the same tag again leaves tagVersion_ unchanged.
    if (tag_ == tag) return;
    tag_ = std::move(tag);
    ++world_.tagVersion_;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner and ownership are settled before OnAttach runs. The reference stays valid because the
    // move transfers the pointer, not the component.
    c.owner_ = this;
    components_.push_back(std::move(component));
    world_.OnAttach(c);
}

void SceneObject::DestroyComponent(Component& component) {
    // Repeated calls queue the serial only once.
    if (component.destroyed_) return;
    component.destroyed_ = true;
    // The member stays listed but no longer counts as active, so caches keyed on the registry's
    // version must notice.
    if (ComponentRegistry* registry = world_.RegistryOf(component)) registry->Touch();
    world_.pendingComponentDestroy_.push_back(component.serial_);
}

namespace detail {
SceneObject* ResolveObject(ObjectId id) {
    World* w = World::CurrentOrNull();
    // With no current world, handles resolve to null.
    return w ? w->Resolve(id) : nullptr;
}
ObjectId IdOf(const SceneObject& object) { return object.Id(); }
ObjectId OwnerIdOf(const Component& component) { return component.gameObject().Id(); }
uint64_t SerialOf(const Component& component) { return component.Serial(); }
Component* ResolveComponent(ObjectId id, uint64_t serial) {
    World* w = World::CurrentOrNull();
    return w ? w->ResolveComponent(id, serial) : nullptr;
}
TweenRunner& TweensOf(SceneObject& object) { return object.world().tweens(); }
}  // namespace detail

}  // namespace platform
