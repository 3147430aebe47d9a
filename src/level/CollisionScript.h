#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// On each drivable vehicle: turns what the vehicle touches into outcomes. Water fails
// the level; a "TrafficCar" or "Public" body fails it with a vibration; standing in the
// "Finish" spot shows the parking bar and leaving any trigger hides it; the helicopter
// reaching "Finish" completes the level 6 s later. Failures and the helicopter finish
// act only while the level is being played (not paused, not ended). A failure is heard:
// a splash in the water, a crash against traffic, over the failure's own sting.
class CollisionScript : public platform::Component {
public:
    static constexpr float kCompletionDelaySeconds = 6.0f;
    // The tags of the hazards: the scenes give them to the traffic and passers-by they build.
    static constexpr const char* kTrafficTag = "TrafficCar";
    static constexpr const char* kPublicTag = "Public";
    static constexpr float kSplashVolume = 0.5f;
    static constexpr float kCrashVolume = 0.5f;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void OnCollisionEnter(platform::Collision& collision) override;

    void CallLevelComplete();
};

}  // namespace brevlo
