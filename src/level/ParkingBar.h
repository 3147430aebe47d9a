#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace brevlo {

// The parking progress bar. Shown while the vehicle stands in the parking spot (see
// CollisionScript), it fills from 0 at `speed` bar lengths per second and completes the
// level one frame after it is full, freezing the vehicle in the spot. Hiding it loses
// the progress: it starts from 0 each time it is shown. Once the level is lost it stops
// filling, so a full bar never turns a failure into a win.
//
// Also the scene's hook for handing over from one parking task to the next
// (StartFading), and the delayed completion of levels 3 to 5 (CheckForComplete).
class ParkingBar : public platform::Component {
public:
    static constexpr float kHandOverSeconds = 1.1f;
    static constexpr float kCompletionDelaySeconds = 6.0f;

    float speed = 0.5f;  // bar lengths per second
    float fill = 0;      // 0 to 1
    platform::Ref<platform::SceneObject> inner;  // local scale (fill, 1, 1)
    bool once = false;   // completed; no further filling while enabled

    void OnEnable() override;
    void Update() override;

    void StartFading();
    void CheckForNextTask();
    void CheckForComplete();
    void CallLevelComplete();

private:
    void SetInnerScale(float x);
};

}  // namespace brevlo
