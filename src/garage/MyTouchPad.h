#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
}

namespace brevlo {

// An orbit control: a drag over this object turns it around its target. The heading
// comes from looking at the target, the pitch from the smoothed drag rotation.
class MyTouchPad : public platform::Component {
public:
    platform::Ref<platform::SceneObject> target;
    float orbitXSpeed = 1;
    float orbitYSpeed = 1;
    float minOrbitY = -10;  // degrees
    float maxOrbitY = 40;   // degrees
    float orbitY = 0;       // accumulated, degrees
    float orbitX = 0;       // accumulated, degrees
    platform::Quat currentRotation{1, 0, 0, 0};
    platform::Quat wantedRotation{1, 0, 0, 0};

    void OnDrag(platform::PointerEvent& event) override;
};

}  // namespace brevlo
