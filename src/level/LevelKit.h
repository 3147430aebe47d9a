#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
class Rigidbody;
}  // namespace platform

namespace brevlo {

// Small null-safe moves on wired scene objects, shared by the level components. A wired
// field may be left empty by a scene (a missing optional object changes nothing
// visible), so every helper quietly skips an empty handle or a list entry that is not
// there.
class LevelKit {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;

    static void SetActive(const ObjectRef& object, bool active);
    // Hides by local scale 0 and shows by scale 1 on all three axes; the object stays
    // active (its components keep running).
    static void SetScale(const ObjectRef& object, float scale);
    static bool IsActiveSelf(const ObjectRef& object);

    // Entry `index` of a list field, or null when the list is that short or the entry
    // is empty.
    static platform::SceneObject* Entry(const std::vector<ObjectRef>& list, int index);
    static void SetEntryActive(const std::vector<ObjectRef>& list, int index, bool active);
    // A direct child by name / by index, or null.
    static platform::SceneObject* Child(const ObjectRef& object, std::string_view name);
    static platform::SceneObject* ChildAt(platform::SceneObject* object, int index);
    // The first object of that name below `object`, at any depth (depth first), or null.
    static platform::SceneObject* Descendant(const ObjectRef& object, std::string_view name);
    static void SetChildActive(platform::SceneObject* object, int index, bool active);
    static void SetChildActive(const ObjectRef& object, std::string_view name, bool active);

    static platform::Rigidbody* Body(const ObjectRef& object);
    static void SetKinematic(const ObjectRef& object, bool kinematic);

    // The audio source on the active scene object of that name ("TimeAlert",
    // "LifterSound", "TypingSound"); a missing object or source is skipped.
    static void PlaySound(std::string_view objectName);
    // Plays only when it is not already playing (a held slider must not restart it).
    static void PlaySoundIfIdle(std::string_view objectName);
    static void StopSound(std::string_view objectName);

    // One analytics event, name + "_" + value.
    static void Report(std::string_view name, std::string_view value);
};

}  // namespace brevlo
