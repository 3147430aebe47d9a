#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

// Depth first, parent before children, children in sibling order. `visit` returns
// false to skip an object's subtree. Inactive subtrees are skipped.
template <class Visit>
void WalkActive(const World& world, SceneObject& start, Visit&& visit) {
    std::vector<SceneObject*> stack{&start};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || !visit(*o)) continue;
        const auto& children = o->transform().ChildIds();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (SceneObject* child = world.Resolve(*it)) stack.push_back(child);
    }
}

}  // namespace

float Canvas::ScaleFactor() { return static_cast<float>(Screen::height()) / kReferenceHeight; }

Vec2 Canvas::Size() { return {static_cast<float>(Screen::width()) / ScaleFactor(), kReferenceHeight}; }

Vec2 Canvas::ScreenToCanvas(Vec2 screenPx) {
    const float s = ScaleFactor();
    return {screenPx.x / s, (static_cast<float>(Screen::height()) - screenPx.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) {
    const float s = ScaleFactor();
    return {canvasPoint.x * s, static_cast<float>(Screen::height()) - canvasPoint.y * s};
}

Rect Canvas::CanvasToScreen(const Rect& canvasRect) {
    const float s = ScaleFactor();
    // The canvas rect's top edge (largest y) becomes the screen rect's top (smallest y).
    return {canvasRect.x * s, static_cast<float>(Screen::height()) - (canvasRect.y + canvasRect.height) * s,
            canvasRect.width * s, canvasRect.height * s};
}

std::vector<Canvas*> Canvas::InDrawOrder(const World& world) {
    std::vector<Canvas*> out;
    for (SceneObject* root : world.Roots()) {
        WalkActive(world, *root, [&](SceneObject& o) {
            for (Canvas* c : o.GetComponents<Canvas>())
                if (c->isActiveAndEnabled()) out.push_back(c);
            return true;
        });
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<Graphic*> Canvas::Graphics() const {
    std::vector<Graphic*> out;
    SceneObject& self = gameObject();
    WalkActive(world(), self, [&](SceneObject& o) {
        // A nested canvas draws as a root of its own (or not at all when disabled).
        if (&o != &self && o.GetComponent<Canvas>()) return false;
        for (Graphic* g : o.GetComponents<Graphic>())
            if (g->isActiveAndEnabled()) out.push_back(g);
        return true;
    });
    return out;
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder(const World& world) {
    std::vector<Graphic*> out;
    for (Canvas* c : InDrawOrder(world)) {
        std::vector<Graphic*> part = c->Graphics();
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace platform
