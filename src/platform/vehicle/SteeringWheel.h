#pragma once

#include <algorithm>
#include <optional>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;

// An on-screen steering wheel that the thumb turns: a drag round the wheel's centre
// turns it, up to maxTurnDegrees either way, and once let go it springs back to
// straight. steer() is the turn as -1 (full left) .. 1 (full right); the vehicle reads
// it as it reads the left and right buttons. `rim` (a child) is drawn turned with it;
// while no thumb holds the wheel, the rim shows the steering that the keyboard or a pad
// of the same vehicle asks for (ShowHeld), so the wheel on screen always tells the
// player which way the car is being steered.
class SteeringWheel : public Component {
public:
    float maxTurnDegrees = 135.0f;
    float returnDegreesPerSecond = 480.0f;
    // How fast a held turn is reached by Hold (a thumb's pace).
    float holdDegreesPerSecond = 360.0f;
    Ref<SceneObject> rim;

    float steer() const { return turn_ / maxTurnDegrees; }
    float turnDegrees() const { return turn_; }

    // Holds the wheel at `steer` (-1..1) as a thumb would (scripted drivers, tests);
    // Release lets it spring back.
    void Hold(float steer);
    void Release();
    // The vehicle's other inputs steer by `steer` (-1..1): drawn on the rim while no
    // thumb holds the wheel, with no effect on steer().
    void ShowHeld(float steer) { shown_ = std::clamp(steer, -1.0f, 1.0f); }
    // The rim's turn as drawn, degrees clockwise.
    float drawnDegrees() const { return drawn_; }

    void OnPointerDown(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void Update() override;
    void OnDisable() override;

private:
    // Degrees clockwise from straight up, about the wheel's centre on the screen.
    float AngleOf(Vec2 screenPx) const;
    void Turn(float degrees);
    // Turns the rim to the thumb's turn, or without a thumb towards the shown one at a
    // thumb's pace.
    void DrawRim(float dt);

    float turn_ = 0;
    float shown_ = 0;
    float drawn_ = 0;
    bool held_ = false;
    float lastAngle_ = 0;
    std::optional<float> scripted_;
};

}  // namespace platform
