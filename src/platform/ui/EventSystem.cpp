/*
 * Turns queued pointer input into hook calls on UI objects. The pointer methods only queue;
 * Process hands each event to Handle, which keeps one Pointer record per id, raycasts, and
 * delivers to the path captured at the press, so a drag keeps reaching the object it began on.
 * Release ends a press and decides whether it was a click, while HandOver passes a held press
 * between controls that allow sliding. After the queue, Process finds again what lies under each
 * pointer, updates the mouse hover and answers the Return key. Input state is updated before the
 * matching hooks run, so they can read it.
 */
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

// The most recently constructed system; it is not owned here.
EventSystem* gCurrent = nullptr;

// Asks whether the component is enabled, not whether it is interactable, so a greyed-out button
// still ends the path and its press does not reach the parents.
bool HasSelectable(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (const auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->enabled()) return true;
    return false;
}

// Calls visit(object) on the hit object and its parents up to the first with a
// Selectable, or to the canvas, and returns the last one visited (null for no hit).
template <class Visit>
SceneObject* WalkPath(SceneObject* hit, Visit&& visit) {
    SceneObject* last = nullptr;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        last = &t->gameObject();
        visit(*last);
        if (HasSelectable(*last) || last->GetComponent<Canvas>()) break;
    }
    return last;
}

// True when an enabled Selectable here lets a held press slide on or off it; HandOver asks this of
// both ends.
bool TakesSlidingPress(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (const auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->enabled() && s->takesSlidingPress)
            return true;
    return false;
}

// Fills `path` (reusing its storage) with the objects that hear about a press on `hit`.
void FillPath(SceneObject* hit, std::vector<Ref<SceneObject>>& path) {
    path.clear();
    WalkPath(hit, [&](SceneObject& o) { path.emplace_back(o); });
}

// The object a press on `hit` is for: the Selectable ending its path, or the hit itself.
Ref<SceneObject> HandlerOf(SceneObject* hit) {
    // A press on a label inside a button yields the button; one on a plain image with no
    // Selectable above it yields the image itself.
    SceneObject* last = WalkPath(hit, [](SceneObject&) {});
    return Ref<SceneObject>(last && HasSelectable(*last) ? last : hit);
}

// Walks the draw order backwards, so the graphic drawn last wins where several overlap.
Graphic* TopHit(const std::vector<Graphic*>& graphics, Vec2 screenPx) {
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->IsRaycastable() && (*it)->ContainsScreenPoint(screenPx)) return *it;
    return nullptr;
}

SceneObject* ObjectOf(Graphic* g) { return g ? &g->gameObject() : nullptr; }

template <class Hook>
void Deliver(World& world, const std::vector<Ref<SceneObject>>& path, PointerEvent& event, Hook hook) {
    // Each reference is resolved just before its turn, because an earlier hook may have destroyed
    // an object further along the path.
    for (const Ref<SceneObject>& ref : path)
        if (SceneObject* o = ref.Get()) world.ForEachActiveComponent(*o, [&](Component& c) { hook(c, event); });
}

}  // namespace

EventSystem::EventSystem(InputState* input) : input_(input ? input : &Input::State()) { gCurrent = this; }

EventSystem::~EventSystem() {
    // Destroying an older system leaves a newer one current.
    if (gCurrent == this) gCurrent = nullptr;
}

EventSystem* EventSystem::current() { return gCurrent; }

EventSystem::Pointer* EventSystem::Find(int pointerId) {
    for (Pointer& p : pointers_)
        if (p.inUse && p.id == pointerId) return &p;
    return nullptr;
}

const EventSystem::Pointer* EventSystem::Find(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.inUse && p.id == pointerId) return &p;
    return nullptr;
}

// Returns the record in use for this id, or resets a free one, adding a record when none is free.
// Records are kept for reuse rather than erased.
EventSystem::Pointer& EventSystem::Acquire(int pointerId) {
    if (Pointer* p = Find(pointerId)) return *p;
    Pointer* slot = nullptr;
    for (Pointer& p : pointers_)
        if (!p.inUse) {
            slot = &p;
            break;
        }
    if (!slot) slot = &pointers_.emplace_back();
    // Taken out first because the assignment below replaces the whole record, and the path's
    // buffer with it.
    std::vector<Ref<SceneObject>> storage = std::move(slot->path);  // a new pointer on the old one's storage
    storage.clear();
    *slot = Pointer{.id = pointerId, .inUse = true};
    slot->path = std::move(storage);
    return *slot;
}

void EventSystem::PointerDown(int pointerId, Vec2 screenPx) { queue_.push_back({Kind::Down, pointerId, screenPx}); }
void EventSystem::PointerMove(int pointerId, Vec2 screenPx) { queue_.push_back({Kind::Move, pointerId, screenPx}); }
void EventSystem::PointerUp(int pointerId, Vec2 screenPx) { queue_.push_back({Kind::Up, pointerId, screenPx}); }
// The position is a placeholder; Handle uses the pointer's last known one for a cancel.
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

// Copies the record as it stands, so callers update position, handler and over before calling
// this.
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
    // Events queued by a hook during delivery wait for the next frame. The two lists
    // trade places, so both keep their storage.
    batch_.clear();
    batch_.swap(queue_);
    for (const Queued& e : batch_) Handle(world, e);
    batch_.clear();

    // Fetched after the queue is handled, since the hooks may have changed the scene and with it
    // the list.
    const std::vector<Graphic*>& graphics = Canvas::GraphicsInDrawOrder(world);  // only read below
    // Repeated even for pointers that did not move, because the UI may have moved beneath them.
    for (Pointer& p : pointers_)
        if (p.inUse) p.over = Ref<SceneObject>(ObjectOf(TopHit(graphics, p.position)));
    UpdateHover(world);
    if (input_->GetKeyDown(Key::Return)) PressDefault(graphics);
}

void EventSystem::PressDefault(const std::vector<Graphic*>& graphics) {
    // Topmost first: the card over the HUD is the one the key speaks to.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Button* button = (*it)->gameObject().GetComponent<Button>();
        if (button && button->isDefault && button->IsShown()) {
            button->Press();
            // Stops at the first match: one key press works one button, and the listeners may have
            // changed the scene this list describes.
            return;
        }
    }
}

void EventSystem::Handle(World& world, const Queued& e) {
    // Negative ids mean the mouse; the rest are touches.
    const bool mouse = e.pointerId < 0;
    if (mouse && e.kind != Kind::Cancel) {
        mouseKnown_ = true;
        input_->SetMousePosition(e.position);
    }
    Pointer& p = Acquire(e.pointerId);
    switch (e.kind) {
    case Kind::Down: {
        // A second Down with no Up between them ends the earlier press first, without a click, so
        // its objects still hear OnPointerUp.
        if (p.down) Release(world, p, e.pointerId, p.position, false);
        SceneObject* hit = ObjectOf(Raycast(world, e.position));
        p.down = true;
        p.handedOver = false;
        p.position = p.pressPosition = e.position;
        FillPath(hit, p.path);
        p.handler = HandlerOf(hit);
        p.over = Ref<SceneObject>(hit);
        if (mouse) input_->SetMouseButton(0, true);
        else input_->TouchBegan(e.pointerId, e.position);
        PointerEvent event = MakeEvent(e.pointerId, p, {0, 0});
        Deliver(world, p.path, event, [](Component& c, PointerEvent& ev) { c.OnPointerDown(ev); });
        break;
    }
    case Kind::Move: {
        // Taken before the stored position is overwritten: from (100, 50) to (110, 45) gives (10,
        // -5).
        const Vec2 delta = e.position - p.position;
        p.position = e.position;
        // Without a press there is nothing to drag; the new position still serves the hover update
        // in Process.
        if (!p.down) break;
        if (!mouse) input_->TouchMoved(e.pointerId, e.position);
        if (delta == Vec2{0, 0}) break;
        input_->AddDrag(delta);
        // What is under the finger now, so a control can tell that it slid off.
        p.over = Ref<SceneObject>(ObjectOf(Raycast(world, e.position)));
        // A move that hands the press over is used up by it, so neither control gets OnDrag for
        // this step.
        if (HandOver(world, p, e.pointerId, delta)) break;
        PointerEvent event = MakeEvent(e.pointerId, p, delta);
        Deliver(world, p.path, event, [](Component& c, PointerEvent& ev) { c.OnDrag(ev); });
        break;
    }
    case Kind::Up:
        if (p.down) Release(world, p, e.pointerId, e.position, true);
        else p.position = e.position;
        break;
    case Kind::Cancel:
        // Released at the last known position with clicks ruled out, so the controls let go
        // without acting.
        if (p.down) Release(world, p, e.pointerId, p.position, false);
        break;
    }
    // A touch that is not down frees its record for the next finger, while the mouse keeps its own
    // so that hovering works between presses.
    if (!mouse && !p.down) p.inUse = false;
}

// Moves a held press to the control now under the pointer, if both accept sliding. A finger going
// from one such pedal to another gives the first OnPointerUp and the second OnPointerDown. Over
// empty space or an ordinary button it returns false, and the first control keeps the press.
bool EventSystem::HandOver(World& world, Pointer& p, int pointerId, Vec2 delta) {
    const SceneObject* held = p.handler.Get();
    if (!held || !TakesSlidingPress(*held)) return false;
    SceneObject* hit = p.over.Get();
    const Ref<SceneObject> next = HandlerOf(hit);
    const SceneObject* onto = next.Get();
    if (!onto || onto == held || !TakesSlidingPress(*onto)) return false;
    PointerEvent up = MakeEvent(pointerId, p, delta);
    Deliver(world, p.path, up, [](Component& c, PointerEvent& ev) { c.OnPointerUp(ev); });
    // Replaced after the Up is delivered, because that event belongs to the old path.
    FillPath(hit, p.path);
    p.handler = next;
    // Remembered until the next Down, so Release does not count a slid press as a click.
    p.handedOver = true;
    PointerEvent down = MakeEvent(pointerId, p, {0, 0});
    Deliver(world, p.path, down, [](Component& c, PointerEvent& ev) { c.OnPointerDown(ev); });
    return true;
}

// Ends a press for Up, for Cancel and for a repeated Down. OnPointerUp is delivered in all three
// cases; a click can follow only where allowClick is true.
void EventSystem::Release(World& world, Pointer& p, int pointerId, Vec2 position, bool allowClick) {
    const Vec2 delta = position - p.position;
    p.position = position;
    if (pointerId < 0) input_->SetMouseButton(0, false);
    else input_->TouchEnded(pointerId, position, !allowClick);
    // The last stretch of movement counts as drag in the input state, though no OnDrag is sent for
    // it.
    if (delta != Vec2{0, 0}) input_->AddDrag(delta);

    SceneObject* hit = ObjectOf(Raycast(world, position));
    p.over = Ref<SceneObject>(hit);
    // Clear the capture before delivering, so a hook that queues or inspects pointers
    // sees this one released. The path moves to releasePath_ and its storage comes back
    // to the pointer afterwards (hooks only queue events, so no other Release runs
    // meanwhile).
    releasePath_.swap(p.path);
    p.path.clear();
    const Ref<SceneObject> handler = p.handler;
    p.handler.Reset();
    p.down = false;

    PointerEvent event = MakeEvent(pointerId, p, delta);
    // MakeEvent read the handler after it was cleared, so the saved one is put back for the hooks.
    event.pressed = handler;
    Deliver(world, releasePath_, event, [](Component& c, PointerEvent& ev) { c.OnPointerUp(ev); });
    // Compares handlers rather than raw hits: pressing a button's label and letting go over its
    // icon is still a click on that button.
    const bool sameHandler = handler && HandlerOf(hit) == handler;
    if (allowClick && sameHandler && !p.handedOver)
        Deliver(world, releasePath_, event, [](Component& c, PointerEvent& ev) { c.OnPointerClick(ev); });
    releasePath_.clear();
    // Keeps the larger of the two buffers with the pointer, so later presses need fewer
    // allocations.
    if (p.path.capacity() < releasePath_.capacity()) p.path.swap(releasePath_);
}

// Tells Selectables when the mouse enters or leaves them; touches take no part. The old control
// hears its exit before the new one hears its enter.
void EventSystem::UpdateHover(World& world) {
    Ref<SceneObject> now;
    const Pointer* mouse = Find(-1);
    if (mouseKnown_) {
        SceneObject* hit = mouse ? mouse->over.Get() : nullptr;
        const Ref<SceneObject> handler = HandlerOf(hit);
        // HandlerOf falls back to the plain hit object, so this check keeps hover to real
        // controls.
        if (SceneObject* h = handler.Get(); h && HasSelectable(*h)) now = handler;
    }
    if (now == hovered_) return;
    static const Pointer kNoMouse;
    PointerEvent event = MakeEvent(-1, mouse ? *mouse : kNoMouse, {0, 0});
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

// Answers from the latest raycast. A lifted touch has no record in use, so the result is false for
// it.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p && p->over;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p && p->down;
}

// Already empty while OnPointerUp and OnPointerClick run, as Release clears the handler first;
// hooks read event.pressed instead.
Ref<SceneObject> EventSystem::PressedObject(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p && p->down ? p->handler : Ref<SceneObject>();
}

// Forgets queued events, presses and hover without calling any hooks, so controls get no
// OnPointerUp or OnPointerExit. The records stay for Acquire to reuse.
void EventSystem::Reset() {
    queue_.clear();
    for (Pointer& p : pointers_) {
        p.inUse = false;
        p.down = false;
        p.path.clear();
        p.handler.Reset();
        p.over.Reset();
    }
    mouseKnown_ = false;
    hovered_.Reset();
}

}  // namespace platform
