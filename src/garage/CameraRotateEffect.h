#pragma once

#include "garage/CameraRotateEffect2.h"

namespace brevlo {

// The Select shot: the circling of CameraRotateEffect2, and for the 4.2 seconds before
// the loading panel shows, a slow backing away from the car as well.
class CameraRotateEffect : public CameraRotateEffect2 {
public:
    bool stop = false;  // the backing away has ended

    static constexpr float kBackAwaySeconds = 4.2f;
    static constexpr float kBackAwaySpeed = 1.05f;  // metres per second

    void Start() override;
    void Update() override;
    void StopIt();
};

}  // namespace brevlo
