#pragma once

#include <optional>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

// A value dragged along a track. A pointer going down on the slider jumps the value to
// the pointer's position and dragging moves it (the pointer may leave the track; the
// value clamps at the ends).
//
// The track is the drawn rect of handleRect's parent if handleRect is set, else of
// fillRect's parent, else the slider's own rect: the value's fraction is the pointer's
// fraction along that rect in `direction`.
//
// Layout: fillRect's anchors span from the start of the track to the value (its
// sizeDelta along the axis is left to the scene: 0 makes the fill end at the value)
// and handleRect's anchors sit at the value; both are set whenever the value changes
// and on each LateUpdate.
class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    // Always within minValue..maxValue (rounded when wholeNumbers), even after the range
    // changed since the last write.
    float value() const;
    // Clamps (and rounds), lays out fill and handle, and invokes onValueChanged when the
    // stored value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 across the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void UpdateVisuals();
    // The screen pixel on the track's centre line where the pointer gives `v`
    // (scenarios press there to hold the slider at a value). Nothing without a rect.
    std::optional<Vec2> ScreenPointOfValue(float v) const;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

protected:
    // The lifter's thumb drifts off a thin slider as it drags; the handle follows anyway.
    bool KeepsPointerOffIt() const override { return true; }

private:
    float Constrain(float v) const;
    RectTransform* Track() const;
    int Axis() const;
    bool Reversed() const;
    void SetFromPointer(Vec2 screenPx);
    void Set(float v, bool notify);

    float value_ = 0;
};

}  // namespace platform
