#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SpriteRenderer;
}

namespace brevlo {

class CarSpecs;
class TovoVehicleData;

// On each garage sticker sprite: tints it with its car's stored sticker colour, read
// from the store every frame, so a colour chosen in the garage shows one frame later
// without anyone calling this.
class StickerColor : public platform::Component {
public:
    platform::Ref<platform::SpriteRenderer> render;
    platform::Ref<TovoVehicleData> vehicleData;
    platform::Ref<CarSpecs> carSpecs;  // the nearest one on this object or its parents

    void Start() override;
    void Update() override;

private:
    // "StickerColor" + the car number, rebuilt only when the car's id changes.
    std::string key_;
    int keyId_ = 0;
};

}  // namespace brevlo
