#pragma once

// Template members of SceneObject that walk the hierarchy through the World.
// Included at the end of World.h, where both types are complete.

namespace platform {

// Iterative on purpose: a recursive template taking a fresh lambda per level would
// never stop instantiating, and a deep tree would use up the call stack.
template <class Visit>
WalkStep SceneObject::Walk(std::vector<SceneObject*>& stack, Visit&& visit) {
    stack.assign(1, this);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        const WalkStep step = visit(*o);
        if (step == WalkStep::Stop) return WalkStep::Stop;
        if (step == WalkStep::SkipChildren) continue;
        const auto& children = o->transform_.ChildIds();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (SceneObject* child = world_.Resolve(*it)) stack.push_back(child);
    }
    return WalkStep::Continue;
}

// `visit` returns true to stop the walk; an inactive object's subtree is all inactive.
template <class Visit>
void SceneObject::VisitSubtree(bool includeInactive, Visit&& visit) {
    std::vector<SceneObject*> stack;
    Walk(stack, [&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy_) return WalkStep::SkipChildren;
        return visit(o) ? WalkStep::Stop : WalkStep::Continue;
    });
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
