#include "platform/vehicle/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {
constexpr float kRadToDeg = 57.2957795f;

float Toward(float from, float to, float step) {
    if (from < to) return std::min(from + step, to);
    return std::max(from - step, to);
}
}  // namespace

float SteeringWheel::AngleOf(Vec2 screenPx) const {
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    const Vec2 centre = rect ? rect->ScreenCenter() : Vec2{0, 0};
    const Vec2 d = screenPx - centre;
    // The screen's y runs down: straight up is -y, clockwise is +x from there.
    return std::atan2(d.x, -d.y) * kRadToDeg;
}

void SteeringWheel::Turn(float degrees) { turn_ = std::clamp(degrees, -maxTurnDegrees, maxTurnDegrees); }

void SteeringWheel::DrawRim(float dt) {
    float drawn = turn_;
    if (!held_ && !scripted_ && turn_ == 0) {
        const float rate = shown_ != 0 ? holdDegreesPerSecond : returnDegreesPerSecond;
        drawn = Toward(drawn_, shown_ * maxTurnDegrees, rate * dt);
    }
    if (drawn == drawn_) return;
    drawn_ = drawn;
    // Canvas rotations run counter-clockwise; the wheel turns clockwise to the right.
    if (SceneObject* r = rim.Get()) r->transform().SetLocalEulerAngles({0, 0, -drawn_});
}

void SteeringWheel::Hold(float steerValue) { scripted_ = std::clamp(steerValue, -1.0f, 1.0f); }
void SteeringWheel::Release() { scripted_.reset(); }

void SteeringWheel::OnPointerDown(PointerEvent& event) {
    held_ = true;
    lastAngle_ = AngleOf(event.position);
}

void SteeringWheel::OnDrag(PointerEvent& event) {
    if (!held_) return;
    const float angle = AngleOf(event.position);
    // The way the thumb went round since the last move, never the long way.
    Turn(turn_ + DeltaAngle(lastAngle_, angle));
    lastAngle_ = angle;
    DrawRim(0);
}

void SteeringWheel::OnPointerUp(PointerEvent&) { held_ = false; }

void SteeringWheel::Update() {
    // Unscaled: the wheel answers the thumb even when the game runs slowed.
    const float dt = Time::unscaledDeltaTime();
    if (scripted_) Turn(Toward(turn_, *scripted_ * maxTurnDegrees, holdDegreesPerSecond * dt));
    else if (!held_) Turn(Toward(turn_, 0, returnDegreesPerSecond * dt));
    DrawRim(dt);
}

void SteeringWheel::OnDisable() {
    held_ = false;
    shown_ = 0;
    Turn(0);
    DrawRim(0);
}

}  // namespace platform
