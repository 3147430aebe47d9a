#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <functional>

namespace brevlo {

// Shows the child "Particles" (dust, spray) while the vehicle on this object moves
// faster than 0.5, and hides it otherwise.
class ParticlesOnOff : public platform::Component {
public:
    static constexpr float kMinSpeed = 0.5f;  // exactly this still hides them

    // The child named "Particles", taken on the first frame.
    platform::Ref<platform::SceneObject> p;
    // The current speed of the vehicle controller on this object (km/h). Wired by the
    // scene from the vehicle package; unset reads as standing still.
    std::function<float()> currentSpeed;

    void Start() override;
    void Update() override;
};

}  // namespace brevlo
