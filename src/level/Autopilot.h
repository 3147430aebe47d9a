#pragma once

#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace brevlo {

class Tovo03GamePlay;

// Plays a level the way a player would: presses the mission panel's start button,
// drives the player's vehicle along the level's route with the pedals and the wheel
// (through the vehicle's input, never by moving bodies), brakes into the bay and holds
// there, and in lifter levels holds the lifter lever up. Used by --demo and by tests.
class Autopilot : public platform::Component {
public:
    // The route of a level (1..10), start to parking spot.
    std::function<std::vector<platform::Vec3>(int level)> routeFor;
    float startDelaySeconds = 1.5f;  // a player reads the mission first
    float cruiseKmh = 38.0f;

    void Update() override;

private:
    void Click(platform::SceneObject& button);
    void HoldLever();
    void Drive();
    std::vector<platform::Vec3> RouteToSpot(Tovo03GamePlay& director) const;

    float waited_ = 0;
    bool leverHeld_ = false;
    bool arrivedLogged_ = false;
    float reportTimer_ = 0;  // the log hears where the autopilot is every ten seconds
    platform::Ref<platform::SceneObject> driving_;  // the vehicle the route was given to
    std::vector<platform::Vec3> route_;
    bool reversing_ = false;
    static constexpr float kSwingSeconds = 2.5f;
    float swingSeconds_ = 0;
    platform::Vec3 reverseUntil_{0, 0, 0};
    platform::Vec3 reverseDirection_{0, 0, 1};
};

}  // namespace brevlo
