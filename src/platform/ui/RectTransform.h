#pragma once

#include <optional>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;

// The layout rectangle of a UI object, with Unity-like semantics, in canvas units
// (see Canvas):
//   size      = parentSize * (anchorMax - anchorMin) + sizeDelta
//   anchorRef = lerp(parentRect at anchorMin, parentRect at anchorMax, pivot)
//   the pivot sits at anchorRef + anchoredPosition
// and the rect extends from the pivot by -pivot * size .. (1 - pivot) * size. The
// object's transform().localScale (x, y) then scales the drawn rect about the pivot,
// and scales the children with it; a scale of 0 collapses the rect (nothing drawn,
// no raycast hit). Rotation is not part of the rect: a renderer that wants to spin an
// element turns its quad about ScreenPivot() by transform().localRotation.
//
// Position: `anchoredPosition` is the source of truth; transform().localPosition (x, y)
// mirrors it as Unity's local position (the pivot relative to the parent's pivot, in
// the parent's canvas units). Code that writes transform().localPosition directly
// (tweens sliding a panel along local y, a controller placing a list page) is noticed
// at the next layout read: a local position that differs from the one last published
// is adopted into anchoredPosition. If both were written since the last read, the
// local position wins. Every rect query (and Sync) publishes the mirror again, so
// after a screen resize a corner-anchored element stays in its corner.
// z of localPosition is left alone.
//
// An object in the chain without a RectTransform passes its parent's rect through
// unchanged. Without any Canvas above, the rect is laid out against a full-screen
// canvas all the same (canvas() is then null and the event system ignores it).
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    void Awake() override;
    void OnEnable() override;

    // --- set-up helpers ----------------------------------------------------------------
    // A fixed-size rect at one anchor point of the parent (anchorMin = anchorMax = anchor).
    void SetPoint(Vec2 anchor, Vec2 position, Vec2 size, std::optional<Vec2> pivotAt = std::nullopt);
    // Stretches between two anchors with the rect's edges at these offsets from them
    // (Unity's offsetMin / offsetMax: left-bottom and right-top, canvas units).
    void SetStretch(Vec2 anchorMinAt, Vec2 anchorMaxAt, Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0});
    // Fills the parent exactly.
    void SetFill() { SetStretch({0, 0}, {1, 1}); }
    // Sets sizeDelta so the unscaled size is `size` under the current parent.
    void SetSize(Vec2 size);

    // Unity's local position (x, y): the pivot relative to the parent's pivot, in canvas
    // units. Writing it moves the rect at once (anchoredPosition follows).
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 local);
    // Adopts an outside write of transform().localPosition, then republishes the mirror
    // (see the class comment). Queries call it; call it yourself before reading
    // transform().localPosition right after writing anchoredPosition.
    void Sync() const;

    // --- layout results --------------------------------------------------------------
    // Size before localScale, canvas units.
    Vec2 Size() const;
    // The drawn rect (scales of this object and its parents applied), canvas units, y up.
    Rect CanvasRect() const;
    // The drawn rect in screen pixels, y down from the top-left corner, as input uses.
    Rect ScreenRect() const;
    Vec2 ScreenCenter() const { return ScreenRect().center(); }
    // The pivot point in screen pixels.
    Vec2 ScreenPivot() const;
    // Product of localScale (x, y) of this object and its parents up to the canvas.
    Vec2 LossyScale() const;
    // Screen pixel to this rect's normalized coordinates (0,0 bottom-left, 1,1 top-right
    // of the drawn rect); values outside 0..1 lie outside. Nothing when the rect is empty.
    std::optional<Vec2> ScreenToNormalized(Vec2 screenPx) const;

    // Nearest Canvas up the chain (this object included), or null.
    Canvas* canvas() const;

    // Where a child's frame ends up: the pivot in canvas coordinates, the accumulated
    // scale, the unscaled size and the pivot fraction. Public for the renderer and tests.
    struct Frame {
        Vec2 origin{0, 0};
        Vec2 scale{1, 1};
        Vec2 size{0, 0};
        Vec2 pivot{0.5f, 0.5f};
        Rect Drawn() const;
    };
    Frame ComputeFrame() const;
    // The frame of any object: its RectTransform's, the canvas root's for a Canvas
    // object, its parent's for an object without a RectTransform.
    static Frame FrameOf(const SceneObject& object);

private:
    // Pivot offset from the parent's pivot that anchoredPosition is measured from.
    Vec2 AnchorOffset(const Frame& parent) const;
    Vec2 SizeIn(const Frame& parent) const;
    void SyncWith(const Frame& parent) const;

    mutable std::optional<Vec2> publishedLocal_;
};

}  // namespace platform
