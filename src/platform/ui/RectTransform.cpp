/*
 * Computes UI layout on demand by recursion up the parent chain: ComputeFrame asks FrameOf for the
 * parent's frame, which calls ComputeFrame there, until an enabled canvas or the top of the
 * hierarchy yields the full-canvas frame. Each RectTransform on the way also runs SyncWith, so
 * even a const query can write anchoredPosition and the transform's local position.
 * publishedLocal_ holds the local position last accounted for, which is how a write from outside
 * is recognised.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

RectTransform::Frame CanvasFrame() {
    RectTransform::Frame f;
    f.size = Canvas::Size();
    // The root's pivot is its centre: an 800 x 600 canvas gets origin (400, 300), and Drawn() then
    // spans (0, 0) to (800, 600).
    f.origin = f.size * 0.5f;
    return f;
}

bool IsCanvasRoot(const SceneObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    // A disabled Canvas is no root, so its object is laid out like any other.
    return c && c->enabled();
}

}  // namespace

Rect RectTransform::Frame::Drawn() const {
    const Vec2 a = origin - scale * pivot * size;
    const Vec2 b = origin + scale * (Vec2{1, 1} - pivot) * size;
    // A negative scale swaps the corners, so they are reordered to keep width and height from
    // going negative.
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

RectTransform::Frame RectTransform::FrameOf(const SceneObject& object) {
    if (IsCanvasRoot(object)) return CanvasFrame();
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->ComputeFrame();
    if (const Transform* parent = object.transform().parent()) return FrameOf(parent->gameObject());
    return CanvasFrame();
}

void RectTransform::Awake() { Sync(); }
void RectTransform::OnEnable() { Sync(); }

Vec2 RectTransform::SizeIn(const Frame& parent) const { return parent.size * (anchorMax - anchorMin) + sizeDelta; }

Vec2 RectTransform::AnchorOffset(const Frame& parent) const {
    // Measured from the parent's pivot: in a 200 x 100 parent with a centred pivot, parentMin is
    // (-100, -50) and both anchors at (1, 1) give an offset of (100, 50).
    const Vec2 parentMin = -parent.pivot * parent.size;
    const Vec2 lo = parentMin + anchorMin * parent.size;
    const Vec2 hi = parentMin + anchorMax * parent.size;
    return lo + (hi - lo) * pivot;
}

void RectTransform::SyncWith(const Frame& parent) const {
    // Layout reads keep the local-position mirror current. Components only ever exist
    // as non-const objects owned by their SceneObject, so shedding const is sound.
    auto& self = const_cast<RectTransform&>(*this);
    const Vec3 lp = transform().localPosition();
    const Vec2 current{lp.x, lp.y};
    const Vec2 offset = AnchorOffset(parent);
    // Before the first publish there is nothing to compare with, so a non-zero local position is
    // adopted only while anchoredPosition is still zero; otherwise anchoredPosition wins.
    const bool adopt = publishedLocal_ ? current != *publishedLocal_
                                       : (anchoredPosition == Vec2{0, 0} && current != Vec2{0, 0});
    if (adopt) {
        self.anchoredPosition = current - offset;
        // Publish exactly what was written, so a tween's value reads back unchanged.
        publishedLocal_ = current;
        return;
    }
    const Vec2 local = anchoredPosition + offset;
    transform().SetLocalPosition({local.x, local.y, lp.z});
    publishedLocal_ = local;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    const SceneObject& o = gameObject();
    if (IsCanvasRoot(o)) return CanvasFrame();
    const Transform* parentTransform = o.transform().parent();
    const Frame parent = parentTransform ? FrameOf(parentTransform->gameObject()) : CanvasFrame();
    SyncWith(parent);
    const Vec3 s = o.transform().localScale();
    Frame f;
    f.size = SizeIn(parent);
    f.pivot = pivot;
    // The offset is scaled by the parent only; this object's own scale must not move its pivot.
    f.origin = parent.origin + parent.scale * (AnchorOffset(parent) + anchoredPosition);
    f.scale = parent.scale * Vec2{s.x, s.y};
    return f;
}

void RectTransform::Sync() const { ComputeFrame(); }

void RectTransform::SetPoint(Vec2 anchor, Vec2 position, Vec2 size, std::optional<Vec2> pivotAt) {
    anchorMin = anchorMax = anchor;
    if (pivotAt) pivot = *pivotAt;
    anchoredPosition = position;
    sizeDelta = size;
    // Marks the old local position as already seen; otherwise SyncWith could take it for an
    // outside write and overwrite the anchoredPosition just set.
    publishedLocal_ = Vec2{transform().localPosition().x, transform().localPosition().y};
    Sync();
}

void RectTransform::SetStretch(Vec2 anchorMinAt, Vec2 anchorMaxAt, Vec2 offsetMin, Vec2 offsetMax) {
    anchorMin = anchorMinAt;
    anchorMax = anchorMaxAt;
    sizeDelta = offsetMax - offsetMin;
    // Offsets of (10, 10) and (-10, -10) with a centred pivot give sizeDelta (-20, -20) and
    // anchoredPosition (0, 0).
    anchoredPosition = offsetMin + sizeDelta * pivot;
    publishedLocal_ = Vec2{transform().localPosition().x, transform().localPosition().y};
    Sync();
}

void RectTransform::SetSize(Vec2 size) {
    const Transform* parentTransform = transform().parent();
    const Frame parent = parentTransform ? FrameOf(parentTransform->gameObject()) : CanvasFrame();
    // Inverts SizeIn: a width of 150 stretched across a 200 wide parent needs a sizeDelta of -50.
    sizeDelta = size - parent.size * (anchorMax - anchorMin);
}

Vec2 RectTransform::LocalPosition() const {
    Sync();
    return {transform().localPosition().x, transform().localPosition().y};
}

void RectTransform::SetLocalPosition(Vec2 local) {
    Sync();  // settle any pending anchoredPosition write first
    transform().SetLocalPosition({local.x, local.y, transform().localPosition().z});
    Sync();
}

Vec2 RectTransform::Size() const {
    const Transform* parentTransform = transform().parent();
    if (IsCanvasRoot(gameObject())) return Canvas::Size();
    return SizeIn(parentTransform ? FrameOf(parentTransform->gameObject()) : CanvasFrame());
}

Rect RectTransform::CanvasRect() const { return ComputeFrame().Drawn(); }

Rect RectTransform::ScreenRect() const { return Canvas::CanvasToScreen(CanvasRect()); }

Vec2 RectTransform::ScreenPivot() const { return Canvas::CanvasToScreen(ComputeFrame().origin); }

Vec2 RectTransform::LossyScale() const { return ComputeFrame().scale; }

std::optional<Vec2> RectTransform::ScreenToNormalized(Vec2 screenPx) const {
    const Rect r = CanvasRect();
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    return (Canvas::ScreenToCanvas(screenPx) - r.min()) / r.size();
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

}  // namespace platform
