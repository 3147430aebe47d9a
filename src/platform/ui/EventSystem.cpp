#include "platform/ui/EventSystem.h"

#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace platform {

namespace {

EventSystem* gCurrent = nullptr;

bool HasSelectable(const SceneObject& o) {
    for (const Selectable* s : o.GetComponents<Selectable>())
        if (s->enabled()) return true;
    return false;
}

// The hit object and its parents up to the first with a Selectable, or to the canvas.
std::vector<Ref<SceneObject>> PathFrom(SceneObject* hit) {
    std::vector<Ref<SceneObject>> path;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        SceneObject& o = t->gameObject();
        path.emplace_back(o);
        if (HasSelectable(o) || o.GetComponent<Canvas>()) break;
    }
    return path;
}

Ref<SceneObject> HandlerOf(SceneObject* hit, const std::vector<Ref<SceneObject>>& path) {
    if (!path.empty())
        if (SceneObject* last = path.back().Get(); last && HasSelectable(*last)) return path.back();
    return Ref<SceneObject>(hit);
}

Graphic* TopHit(const std::vector<Graphic*>& graphics, Vec2 screenPx) {
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->IsRaycastable() && (*it)->ContainsScreenPoint(screenPx)) return *it;
    return nullptr;
}

SceneObject* ObjectOf(Graphic* g) { return g ? &g->gameObject() : nullptr; }

template <class Hook>
void Deliver(World& world, const std::vector<Ref<SceneObject>>& path, PointerEvent& event, Hook hook) {
    for (const Ref<SceneObject>& ref : path)
        if (SceneObject* o = ref.Get()) world.ForEachActiveComponent(*o, [&](Component& c) { hook(c, event); });
}

}  // namespace

EventSystem::EventSystem(InputState* input) : input_(input ? input : &Input::State()) { gCurrent = this; }

EventSystem::~EventSystem() {
    if (gCurrent == this) gCurrent = nullptr;
}

EventSystem* EventSystem::current() { return gCurrent; }

void EventSystem::PointerDown(int pointerId, Vec2 screenPx) { queue_.push_back({Kind::Down, pointerId, screenPx}); }
void EventSystem::PointerMove(int pointerId, Vec2 screenPx) { queue_.push_back({Kind::Move, pointerId, screenPx}); }
void EventSystem::PointerUp(int pointerId, Vec2 screenPx) { queue_.push_back({Kind::Up, pointerId, screenPx}); }
void EventSystem::PointerCancel(int pointerId) { queue_.push_back({Kind::Cancel, pointerId, {0, 0}}); }

Graphic* EventSystem::Raycast(const World& world, Vec2 screenPx) {
    return TopHit(Canvas::GraphicsInDrawOrder(world), screenPx);
}

std::optional<Vec2> EventSystem::ScreenPointOf(SceneObject& object) {
    if (!object.activeInHierarchy()) return std::nullopt;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->ScreenCenter();
}

PointerEvent EventSystem::MakeEvent(int pointerId, const Pointer& p, Vec2 delta) const {
    PointerEvent e;
    e.pointerId = pointerId;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pressed = p.handler;
    e.current = p.over;
    return e;
}

void EventSystem::Process(World& world) {
    // Events queued by a hook during delivery wait for the next frame.
    std::deque<Queued> batch;
    batch.swap(queue_);
    for (const Queued& e : batch) Handle(world, e);

    const std::vector<Graphic*>& graphics = Canvas::GraphicsInDrawOrder(world);  // only read below
    for (auto& [id, p] : pointers_) p.over = Ref<SceneObject>(ObjectOf(TopHit(graphics, p.position)));
    UpdateHover(world);
    if (input_->GetKeyDown(Key::Return)) PressDefault(graphics);
}

void EventSystem::PressDefault(const std::vector<Graphic*>& graphics) {
    // Topmost first: the card over the HUD is the one the key speaks to.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Button* button = (*it)->gameObject().GetComponent<Button>();
        if (button && button->isDefault && button->IsShown()) {
            button->Press();
            return;
        }
    }
}

void EventSystem::Handle(World& world, const Queued& e) {
    const bool mouse = e.pointerId < 0;
    if (mouse && e.kind != Kind::Cancel) {
        mouseKnown_ = true;
        input_->SetMousePosition(e.position);
    }
    Pointer& p = pointers_[e.pointerId];
    switch (e.kind) {
    case Kind::Down: {
        if (p.down) Release(world, p, e.pointerId, p.position, false);
        SceneObject* hit = ObjectOf(Raycast(world, e.position));
        p.down = true;
        p.position = p.pressPosition = e.position;
        p.path = PathFrom(hit);
        p.handler = HandlerOf(hit, p.path);
        p.over = Ref<SceneObject>(hit);
        if (mouse) input_->SetMouseButton(0, true);
        else input_->TouchBegan(e.pointerId, e.position);
        PointerEvent event = MakeEvent(e.pointerId, p, {0, 0});
        Deliver(world, p.path, event, [](Component& c, PointerEvent& ev) { c.OnPointerDown(ev); });
        break;
    }
    case Kind::Move: {
        const Vec2 delta = e.position - p.position;
        p.position = e.position;
        if (!p.down) break;
        if (!mouse) input_->TouchMoved(e.pointerId, e.position);
        if (delta == Vec2{0, 0}) break;
        input_->AddDrag(delta);
        // What is under the finger now, so a control can tell that it slid off.
        p.over = Ref<SceneObject>(ObjectOf(Raycast(world, e.position)));
        PointerEvent event = MakeEvent(e.pointerId, p, delta);
        Deliver(world, p.path, event, [](Component& c, PointerEvent& ev) { c.OnDrag(ev); });
        break;
    }
    case Kind::Up:
        if (p.down) Release(world, p, e.pointerId, e.position, true);
        else p.position = e.position;
        break;
    case Kind::Cancel:
        if (p.down) Release(world, p, e.pointerId, p.position, false);
        break;
    }
    if (!mouse && !p.down) pointers_.erase(e.pointerId);
}

void EventSystem::Release(World& world, Pointer& p, int pointerId, Vec2 position, bool allowClick) {
    const Vec2 delta = position - p.position;
    p.position = position;
    if (pointerId < 0) input_->SetMouseButton(0, false);
    else input_->TouchEnded(pointerId, position, !allowClick);
    if (delta != Vec2{0, 0}) input_->AddDrag(delta);

    SceneObject* hit = ObjectOf(Raycast(world, position));
    p.over = Ref<SceneObject>(hit);
    // Clear the capture before delivering, so a hook that queues or inspects pointers
    // sees this one released.
    std::vector<Ref<SceneObject>> path;
    path.swap(p.path);
    const Ref<SceneObject> handler = p.handler;
    p.down = false;

    PointerEvent event = MakeEvent(pointerId, p, delta);
    event.pressed = handler;
    Deliver(world, path, event, [](Component& c, PointerEvent& ev) { c.OnPointerUp(ev); });
    const bool sameHandler = handler && HandlerOf(hit, PathFrom(hit)) == handler;
    if (allowClick && sameHandler)
        Deliver(world, path, event, [](Component& c, PointerEvent& ev) { c.OnPointerClick(ev); });
    p.handler.Reset();
}

void EventSystem::UpdateHover(World& world) {
    Ref<SceneObject> now;
    if (mouseKnown_) {
        auto it = pointers_.find(-1);
        SceneObject* hit = it != pointers_.end() ? it->second.over.Get() : nullptr;
        const Ref<SceneObject> handler = HandlerOf(hit, PathFrom(hit));
        if (SceneObject* h = handler.Get(); h && HasSelectable(*h)) now = handler;
    }
    if (now == hovered_) return;
    Pointer mouse;
    if (auto it = pointers_.find(-1); it != pointers_.end()) mouse = it->second;
    PointerEvent event = MakeEvent(-1, mouse, {0, 0});
    if (SceneObject* old = hovered_.Get())
        world.ForEachActiveComponent(*old, [&](Component& c) {
            if (auto* s = dynamic_cast<Selectable*>(&c)) s->OnPointerExit(event);
        });
    hovered_ = now;
    if (SceneObject* fresh = hovered_.Get())
        world.ForEachActiveComponent(*fresh, [&](Component& c) {
            if (auto* s = dynamic_cast<Selectable*>(&c)) s->OnPointerEnter(event);
        });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.over;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down;
}

Ref<SceneObject> EventSystem::PressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down ? it->second.handler : Ref<SceneObject>();
}

void EventSystem::Reset() {
    queue_.clear();
    pointers_.clear();
    mouseKnown_ = false;
    hovered_.Reset();
}

}  // namespace platform
