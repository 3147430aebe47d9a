#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;

// A car of the traffic: follows a looped route of waypoints at a set speed, turning
// smoothly towards the next waypoint like a car would (never on the spot). Its object is
// a kinematic body, so the player's vehicle hears about touching it (the scene that
// builds it tags it for the game's rules), and it pushes what stands in its way.
//
// Cheap by design: a few vector operations per physics step, no queries.
class TrafficCar : public Component {
public:
    std::vector<Vec3> waypoints;  // world positions, driven in order, then from the last back to the first
    float speedKmh = 30.0f;
    float turnRadius = 6.0f;     // metres: the tightest circle it drives
    float reachDistance = 6.0f;  // metres: a waypoint this close counts as passed (turning starts)
    int nextWaypoint = 0;
    bool driving = true;
    float wheelRadius = 0.34f;
    std::vector<Ref<SceneObject>> wheelVisuals;  // spun by the distance driven

    // Puts the car on waypoint `index` facing the next one.
    void PlaceAt(int index);
    float distanceDriven() const { return distance_; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    float distance_ = 0;
};

}  // namespace platform
