#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace brevlo {

class TovoVehicleData;

// On each garage car model: on its first frame seeds the car's missing look keys to 1,
// shows its stored sticker and paints the car's shared body and tyre materials from
// its own keys. The sticker colour is left to the StickerColor sprites.
class CarSpecs : public platform::Component {
public:
    int id = 1;  // car number, 1 to 5
    platform::Ref<TovoVehicleData> vehicleData;

    void Start() override;
};

}  // namespace brevlo
