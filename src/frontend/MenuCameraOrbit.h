#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace brevlo {

// Circles the camera slowly round a point of the map behind the menus, looking at it
// from a little above, so the home screens show the game's world alive rather than a
// still picture. The angle is kept across the menu scenes so that going from the main
// menu to the level selection does not jump the view back to its start.
class MenuCameraOrbit : public platform::Component {
public:
    platform::Vec3 target{0, 0, 0};
    float radius = 24;
    float height = 7;
    float lookHeight = 2.5f;
    float degreesPerSecond = 5;

    void Start() override;
    void LateUpdate() override;

private:
    void Place();
};

}  // namespace brevlo
