#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

// What the draw order was last built from and what it came to. The registries'
// versions cover canvases and graphics coming, going, being enabled, disabled or
// moved in the tree, and canvases being added or freed; sorting orders are plain
// fields, so they are compared on each call. Versions never repeat across worlds.
struct DrawOrder {
    uint64_t canvasVersion = 0;
    uint64_t graphicVersion = 0;
    std::vector<Canvas*> canvases;
    std::vector<int> sortingOrders;  // of `canvases`, when the order was built
    std::vector<Graphic*> graphics;
    std::vector<const SceneObject*> canvasObjectOf;  // scratch, per registered graphic
};
DrawOrder gOrder;

// The object of the canvas a graphic draws on: the nearest one up the chain, itself
// included, that has a canvas, enabled or not (a disabled nested canvas hides its
// graphics rather than handing them to the canvas above).
const SceneObject* CanvasObjectOf(const Graphic& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return &t->gameObject();
    return nullptr;
}

void Refresh(const World& world) {
    ComponentRegistry& canvasRegistry = world.Registry<Canvas>();
    ComponentRegistry& graphicRegistry = world.Registry<Graphic>();
    DrawOrder& o = gOrder;
    bool stale = o.canvasVersion != canvasRegistry.Version() || o.graphicVersion != graphicRegistry.Version();
    for (size_t i = 0; !stale && i < o.canvases.size(); ++i) stale = o.canvases[i]->sortingOrder != o.sortingOrders[i];
    if (!stale) return;

    o.canvases.clear();
    for (Component* c : canvasRegistry.Members())
        if (c->isActiveAndEnabled()) o.canvases.push_back(static_cast<Canvas*>(c));
    // By sortingOrder, hierarchy order among equals; an insertion sort is stable and
    // needs no heap buffer.
    for (size_t i = 1; i < o.canvases.size(); ++i)
        for (size_t j = i; j > 0 && o.canvases[j]->sortingOrder < o.canvases[j - 1]->sortingOrder; --j)
            std::swap(o.canvases[j], o.canvases[j - 1]);
    o.sortingOrders.clear();
    for (const Canvas* c : o.canvases) o.sortingOrders.push_back(c->sortingOrder);

    const std::vector<Component*>& graphics = graphicRegistry.Members();
    o.canvasObjectOf.clear();
    for (const Component* g : graphics)
        o.canvasObjectOf.push_back(g->isActiveAndEnabled() ? CanvasObjectOf(static_cast<const Graphic&>(*g)) : nullptr);
    o.graphics.clear();
    for (const Canvas* c : o.canvases)
        for (size_t i = 0; i < graphics.size(); ++i)
            if (o.canvasObjectOf[i] == &c->gameObject()) o.graphics.push_back(static_cast<Graphic*>(graphics[i]));
    o.canvasVersion = canvasRegistry.Version();
    o.graphicVersion = graphicRegistry.Version();
}

}  // namespace

// 4:3 and wider, compared in whole pixels so that exactly 4:3 stays on the height path.
bool Canvas::ScaledByHeight() { return Screen::width() * 3 >= Screen::height() * 4; }

float Canvas::ScaleFactor() {
    return ScaledByHeight() ? static_cast<float>(Screen::height()) / kReferenceHeight
                            : static_cast<float>(Screen::width()) / kNarrowestWidth;
}

Vec2 Canvas::Size() {
    // Scaled by height, the canvas is the reference's height itself rather than a quotient
    // a rounding away from it; likewise the narrowest width when scaled by width.
    if (ScaledByHeight()) return {static_cast<float>(Screen::width()) / ScaleFactor(), kReferenceHeight};
    return {kNarrowestWidth, static_cast<float>(Screen::height()) / ScaleFactor()};
}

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

const std::vector<Canvas*>& Canvas::InDrawOrder(const World& world) {
    Refresh(world);
    return gOrder.canvases;
}

const std::vector<Graphic*>& Canvas::GraphicsInDrawOrder(const World& world) {
    Refresh(world);
    return gOrder.graphics;
}

}  // namespace platform
