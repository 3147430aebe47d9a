/*
 * Gives the level components one place for small operations on scene objects that may be missing.
 * Handles are resolved on every call and nothing is kept between calls, so an object that has gone
 * simply turns the call into a no-op. The lookups return null instead of failing, and the setters
 * are built on them, which is why a lookup can be passed straight into a setter. Sounds are found
 * by object name through the current world, so without a world they are skipped too.
 */
#include "level/LevelKit.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "progress/CustomAnalytics.h"

namespace brevlo {

using platform::SceneObject;

namespace {
// Three things can be missing here, the world, the object and its audio source, and each ends in
// null. The search by name runs on every call, including the per-frame calls a held slider makes.
platform::AudioSource* SoundOf(std::string_view objectName) {
    platform::World* world = platform::World::CurrentOrNull();
    if (!world) return nullptr;
    SceneObject* object = world->Find(objectName);
    return object ? object->GetComponent<platform::AudioSource>() : nullptr;
}
}  // namespace

void LevelKit::SetActive(const ObjectRef& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

void LevelKit::SetScale(const ObjectRef& object, float scale) {
    if (SceneObject* o = object.Get()) o->transform().SetLocalScale(platform::Vec3(scale));
}

// An empty handle reads as inactive, so a caller cannot tell a missing object from one that is
// switched off.
bool LevelKit::IsActiveSelf(const ObjectRef& object) {
    SceneObject* o = object.Get();
    return o && o->activeSelf();
}

SceneObject* LevelKit::Entry(const std::vector<ObjectRef>& list, int index) {
    // The size is cast to int so that the comparison stays signed. A negative index is rejected
    // before the cast to size_t below, which would turn -1 into a huge position.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].Get();
}

void LevelKit::SetEntryActive(const std::vector<ObjectRef>& list, int index, bool active) {
    if (SceneObject* o = Entry(list, index)) o->SetActive(active);
}

SceneObject* LevelKit::Child(const ObjectRef& object, std::string_view name) {
    SceneObject* o = object.Get();
    if (!o) return nullptr;
    platform::Transform* child = o->transform().Find(name);
    return child ? &child->gameObject() : nullptr;
}

namespace {
// Tests each child before going into it, and finishes that child's whole subtree before its next
// sibling. With children A (holding X) and X, the X inside A is returned. The starting object
// itself is never matched.
SceneObject* FindBelow(SceneObject& object, std::string_view name) {
    for (int i = 0; i < object.transform().childCount(); ++i) {
        SceneObject& child = object.transform().GetChild(i)->gameObject();
        if (child.name() == name) return &child;
        if (SceneObject* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}
}  // namespace

SceneObject* LevelKit::Descendant(const ObjectRef& object, std::string_view name) {
    SceneObject* o = object.Get();
    return o ? FindBelow(*o, name) : nullptr;
}

SceneObject* LevelKit::ChildAt(SceneObject* object, int index) {
    // Callers turn stored numbers counted from 1 into an index by subtracting 1, so a stored 0
    // arrives as -1 and is refused here.
    if (!object || index < 0 || index >= object->transform().childCount()) return nullptr;
    platform::Transform* child = object->transform().GetChild(index);
    return child ? &child->gameObject() : nullptr;
}

// Takes a plain pointer, unlike the overload by name, so that the result of Entry can be handed in
// directly, null included.
void LevelKit::SetChildActive(SceneObject* object, int index, bool active) {
    if (SceneObject* child = ChildAt(object, index)) child->SetActive(active);
}

void LevelKit::SetChildActive(const ObjectRef& object, std::string_view name, bool active) {
    if (SceneObject* child = Child(object, name)) child->SetActive(active);
}

platform::Rigidbody* LevelKit::Body(const ObjectRef& object) {
    SceneObject* o = object.Get();
    return o ? o->GetComponent<platform::Rigidbody>() : nullptr;
}

void LevelKit::SetKinematic(const ObjectRef& object, bool kinematic) {
    if (platform::Rigidbody* body = Body(object)) body->SetKinematic(kinematic);
}

void LevelKit::PlaySound(std::string_view objectName) {
    if (platform::AudioSource* source = SoundOf(objectName)) source->Play();
}

void LevelKit::PlaySoundIfIdle(std::string_view objectName) {
    // Play is reached only from the idle state, which makes this safe to call every frame.
    if (platform::AudioSource* source = SoundOf(objectName); source && !source->isPlaying()) source->Play();
}

void LevelKit::StopSound(std::string_view objectName) {
    if (platform::AudioSource* source = SoundOf(objectName)) source->Stop();
}

void LevelKit::Report(std::string_view name, std::string_view value) {
    CustomAnalytics::logLevelStarted(name, value);
}

}  // namespace brevlo
