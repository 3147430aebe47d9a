#pragma once

// Template members of SceneObject that walk the hierarchy through the World.
// Included at the end of World.h, where both types are complete.

namespace platform {

// Depth first, parent before children, children in order. Iterative on purpose: a
// recursive template taking a fresh lambda per level would never stop instantiating.
// `visit` returns true to stop the walk.
template <class Visit>
void SceneObject::VisitSubtree(bool includeInactive, Visit&& visit) {
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (visit(*o)) return;
        const auto& children = o->transform_.ChildIds();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (SceneObject* child = world_.Resolve(*it)) stack.push_back(child);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](SceneObject& o) {
        found = o.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](SceneObject& o) {
        for (T* t : o.GetComponents<T>()) out.push_back(t);
        return false;
    });
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace platform
