#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// Blinks the object's mesh renderer: 0.5 s on, 0.5 s off, for as long as the object lives.
class BlinkEffect : public platform::Component {
public:
    static constexpr float kHalfPeriodSeconds = 0.5f;

    void Start() override;
    void MeshOn();
    void MeshOff();

private:
    void SetMeshEnabled(bool on);
};

}  // namespace brevlo
