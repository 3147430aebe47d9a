#pragma once

#include <optional>
#include <vector>

#include "platform/input/PointerSink.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class World;
class SceneObject;
class Graphic;
class InputState;
struct PointerEvent;

// Routes pointers (the mouse as pointer -1, each touch finger as its own id >= 0) to the
// UI. Owned by the engine; the SDL translator and the scenario runner feed it through
// PointerDown / PointerMove / PointerUp, and Process delivers everything queued, in
// order, once per frame in the events phase.
//
// Raycast: the topmost Graphic under the pointer wins, topmost meaning last in
// Canvas::GraphicsInDrawOrder (higher canvas sortingOrder, later sibling, child over
// parent). Only raycastable graphics count (Graphic::IsRaycastable: active, enabled,
// raycastTarget, a non-empty drawn rect, not let through by a CanvasGroup).
//
// Delivery: from the hit object the event bubbles up the parents to the first object
// with an enabled Selectable (Button, Slider) and stops there; every active, enabled
// component of every object on that path gets the hook (components that do not
// override it ignore it). Without a Selectable on the way the path runs up to the
// canvas object. The handler object is that Selectable's object, or the hit object
// when there is none; it is PointerEvent::pressed.
//  - PointerDown: OnPointerDown along the path; the pointer is now captured by it.
//  - PointerMove of a held pointer: OnDrag along the captured path (every move with a
//    non-zero delta; no drag threshold), its `current` the hit at the new position
//    (a Button counts as held only while its pointer is over it; see Selectable).
//    When the held handler and the one now under the pointer both take sliding
//    presses (Selectable::takesSlidingPress), the press moves instead: OnPointerUp
//    along the old path, the new path captured, OnPointerDown along it; no drag.
//  - PointerUp: OnPointerUp along the captured path (even if released elsewhere), then
//    OnPointerClick along it when the release hits the same handler object.
//  - The mouse also hovers: the Selectable under it gets OnPointerEnter / OnPointerExit,
//    re-checked after every Process so a panel appearing under a still mouse counts.
// Each pointer keeps its own capture, so two fingers hold two buttons at once.
//
// A steady frame allocates nothing here, taps and drags included: the queues, the
// pointers' slots and their captured paths keep their capacity from frame to frame.
//
// Every processed event is mirrored into the InputState (mouse button 0 and position
// for pointer -1, touches for fingers, drag deltas for the "Mouse X"/"Mouse Y" axes),
// so scripted pointers and real ones look the same to Input.
class EventSystem : public PointerSink {
public:
    // `input` receives the mirrored pointer state; null means Input::State().
    explicit EventSystem(InputState* input = nullptr);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The most recently constructed live event system, or null.
    static EventSystem* current();

    // Queued; screen pixels, y down from the top-left.
    void PointerDown(int pointerId, Vec2 screenPx) override;
    void PointerMove(int pointerId, Vec2 screenPx) override;
    void PointerUp(int pointerId, Vec2 screenPx) override;
    void PointerCancel(int pointerId) override;
    size_t pendingCount() const { return queue_.size(); }

    void Process(World& world);

    // The topmost raycastable Graphic at a screen point, borrowed for this call.
    static Graphic* Raycast(const World& world, Vec2 screenPx);
    // The centre of the object's drawn rect in screen pixels; nothing when it has no
    // RectTransform or is not active.
    static std::optional<Vec2> ScreenPointOf(SceneObject& object);

    // As of the last Process: the pointer is over a raycastable Graphic.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    bool IsPointerDown(int pointerId) const;
    // The handler object holding this pointer's press, or empty.
    Ref<SceneObject> PressedObject(int pointerId) const;
    // Drops every pointer and the queue (nothing is delivered).
    void Reset();

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Queued {
        Kind kind;
        int pointerId;
        Vec2 position;
    };
    // One slot a pointer. A lifted finger's slot is kept, unused, for the next finger.
    struct Pointer {
        int id = 0;
        bool inUse = false;
        bool down = false;
        Vec2 position{0, 0};
        Vec2 pressPosition{0, 0};
        std::vector<Ref<SceneObject>> path;  // captured at the press, hit object first
        Ref<SceneObject> handler;
        Ref<SceneObject> over;               // last hit object
        bool handedOver = false;             // its press moved by sliding: no click
    };

    Pointer* Find(int pointerId);
    const Pointer* Find(int pointerId) const;
    // The slot of this pointer, taken from the free slots when it is new.
    Pointer& Acquire(int pointerId);
    void Handle(World& world, const Queued& e);
    // Return: the topmost shown default button (see Button::isDefault) is pressed.
    void PressDefault(const std::vector<Graphic*>& graphics);
    // A held pointer that slid from one sliding-press control onto another moves its
    // press there; true when it did.
    bool HandOver(World& world, Pointer& p, int pointerId, Vec2 delta);
    void Release(World& world, Pointer& p, int pointerId, Vec2 position, bool allowClick);
    void UpdateHover(World& world);
    PointerEvent MakeEvent(int pointerId, const Pointer& p, Vec2 delta) const;

    InputState* input_;
    std::vector<Queued> queue_;
    std::vector<Queued> batch_;  // the events Process is delivering
    // Slots are only ever added, so a Pointer& taken in Handle stays valid while hooks
    // run (Reset frees slots without removing them).
    std::vector<Pointer> pointers_;
    std::vector<Ref<SceneObject>> releasePath_;  // the path of the pointer Release delivers to
    bool mouseKnown_ = false;
    Ref<SceneObject> hovered_;  // handler object under the mouse
};

}  // namespace platform
