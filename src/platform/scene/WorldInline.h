/*
 * Walks the object trees for look-ups by type, gathers moved transforms, and delivers a call to
 * one object's live components. The look-ups share VisitAll, whose callback returns true to end
 * the walk, while TakeMoved drains a list of ids and descends with a scratch stack. Both resolve
 * ids as they go, so an object destroyed since it was listed is skipped.
 */
#pragma once

// Template members of World.
namespace platform {

template <class Visit>
void World::VisitAll(bool includeInactive, Visit&& visit) const {
    bool stopped = false;
    for (ObjectId id : roots_) {
        if (SceneObject* root = Resolve(id)) {
            // Keeps the callback's answer, so a stop inside one tree also skips the remaining
            // roots.
            root->VisitSubtree(includeInactive, [&](SceneObject& o) { return stopped = visit(o); });
            if (stopped) return;
        }
    }
}

template <class Visit>
void World::TakeMoved(Visit&& visit) {
    for (ObjectId id : moved_) {
        SceneObject* object = Resolve(id);
        if (!object) continue;
        // Cleared so that the next write can list this transform again.
        object->transform_.listed_ = false;
        movedWalk_.push_back(&object->transform_);
        while (!movedWalk_.empty()) {
            Transform& t = *movedWalk_.back();
            movedWalk_.pop_back();
            if (t.watches_ != 0) visit(t);
            for (ObjectId child : t.children_) {
                SceneObject* c = Resolve(child);
                // Prunes branches with nothing watched; the count has to include the child's own
                // watches, or a watched leaf would be missed.
                if (c && c->transform_.watchedBelow_ != 0) movedWalk_.push_back(&c->transform_);
            }
        }
    }
    moved_.clear();
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    VisitAll(includeInactive, [&](SceneObject& o) {
        for (T* t : o.GetComponents<T>()) {
            if (includeInactive || t->enabled()) {
                found = t;
                return true;
            }
        }
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    VisitAll(includeInactive, [&](SceneObject& o) {
        for (T* t : o.GetComponents<T>())
            if (includeInactive || t->enabled()) out.push_back(t);
        return false;
    });
    return out;
}

template <class Fn>
void World::ForEachActiveComponent(SceneObject& object, Fn&& fn) {
    if (!object.activeInHierarchy()) return;
    // By index: a hook may add components to the object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        // Points at the component itself, so it stays valid when fn makes components_ reallocate.
        Component* c = object.components_[i].get();
        if (c->enabled_ && c->awoken_ && !c->destroyed_) fn(*c);
    }
}

}  // namespace platform
