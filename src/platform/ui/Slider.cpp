/*
 * Turns pointer positions into a constrained number and draws that number back as the anchors of a
 * fill and a handle. Pointer and caller writes meet in Set, which constrains, lays out and then
 * notifies; a pointer gets there through SetFromPointer and SetNormalizedValue. Reads constrain
 * again, so a range edited after the last write takes effect at once, and LateUpdate moves the
 * parts to match.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"

namespace platform {

float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // std::clamp would hand a NaN straight back, so it becomes the low end first.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Constrain(value_); }

void Slider::Set(float v, bool notify) {
    // Compared with the constrained reading, not the raw field: with 5 stored and the range since
    // cut to 0..1, setting 1 stores 1 but raises no event.
    const float before = value();
    value_ = Constrain(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    if (std::abs(range) < 1e-6f) return 0;
    // Also works for a range that runs downwards: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    return std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

int Slider::Axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int axis = Axis();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        // At 0.3 a reversed fill spans 0.7 to 1, a plain one 0 to 0.3.
        if (Reversed()) fill->anchorMin[axis] = 1 - t;
        else fill->anchorMax[axis] = t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        handle->anchorMin[axis] = handle->anchorMax[axis] = Reversed() ? 1 - t : t;
    }
}

RectTransform* Slider::Track() const {
    // Measured on the parent, since the parts' own anchors move with the value.
    for (const Ref<RectTransform>* part : {&handleRect, &fillRect}) {
        if (RectTransform* rt = part->Get())
            if (Transform* parent = rt->transform().parent())
                if (RectTransform* track = parent->gameObject().GetComponent<RectTransform>()) return track;
    }
    return gameObject().GetComponent<RectTransform>();
}

void Slider::SetFromPointer(Vec2 screenPx) {
    const RectTransform* track = Track();
    if (!track) return;
    const std::optional<Vec2> n = track->ScreenToNormalized(screenPx);
    if (!n) return;
    const float t = (*n)[Axis()];
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

std::optional<Vec2> Slider::ScreenPointOfValue(float v) const {
    const RectTransform* track = Track();
    if (!track) return std::nullopt;
    const Rect r = track->CanvasRect();
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    const float range = maxValue - minValue;
    // The inverse of SetFromPointer, so the flip for a reversed direction comes after the fraction
    // is taken.
    float t = std::abs(range) < 1e-6f ? 0 : std::clamp((Constrain(v) - minValue) / range, 0.0f, 1.0f);
    if (Reversed()) t = 1 - t;
    const Vec2 along = Axis() == 0 ? Vec2{t, 0.5f} : Vec2{0.5f, t};
    return Canvas::CanvasToScreen(r.min() + r.size() * along);
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = Constrain(value_);
    UpdateVisuals();
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnDrag(PointerEvent& event) {
    if (isPressed()) SetFromPointer(event.position);
}

}  // namespace platform
