#include "platform/ui/CanvasGroup.h"

#include "platform/scene/World.h"

namespace platform {

namespace {

template <class Fn>
void ForEachGroup(const SceneObject& object, Fn&& fn) {
    // Over the components themselves rather than GetComponents: the UI asks this for
    // every graphic every frame, and a list per call would allocate.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && !g->isDestroyed() && g->enabled()) fn(*g);
}

}  // namespace

float CanvasGroup::AlphaOf(const SceneObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableOf(const SceneObject& object) {
    bool all = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { all = all && g.interactable; });
    return all;
}

bool CanvasGroup::LetsPointersThrough(const SceneObject& object) {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        interactable = interactable && g.interactable;
        blocks = blocks && g.blocksRaycasts;
    });
    return !blocks || (alpha <= 0 && !interactable);
}

}  // namespace platform
