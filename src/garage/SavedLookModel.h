#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Material;
}

namespace brevlo {

class TovoVehicleData;

// Common ground of the gameplay model family (SpecsModel1, SpecsModel2, DummyModels,
// DummyModels2, DummyModels3): on its first frame dresses this model from one of the
// two look slots -- snapshots taken when a level of a pair started, never the car's
// live keys -- into the member's own body and tyre material lists, and hands the
// sticker colour to the GetStickerColor on this object. Seeds nothing.
class SavedLookModel : public platform::Component {
public:
    int id = 1;  // car number, 1 to 5
    platform::Ref<TovoVehicleData> vehicleData;

    void Start() override;

    int keySet() const { return keySet_; }

protected:
    using MaterialList = std::vector<std::shared_ptr<platform::Material>>;
    SavedLookModel(int keySet, MaterialList TovoVehicleData::*bodies, MaterialList TovoVehicleData::*tyres,
                   const char* className);

private:
    int keySet_;
    MaterialList TovoVehicleData::*bodies_;
    MaterialList TovoVehicleData::*tyres_;
    const char* className_;
};

}  // namespace brevlo
