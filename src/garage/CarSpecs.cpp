/*
 * Start seeds the keys before it paints, so a new car is painted from look 1 and not 0. Seeding
 * and the sticker step run even without a catalogue; only the painting needs one.
 */
#include "garage/CarSpecs.h"

#include "garage/LookApplier.h"
#include "garage/TovoVehicleData.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"

namespace brevlo {

using platform::Prefs;

void CarSpecs::Start() {
    TovoVehicleData* data = TovoVehicleData::Find(world());
    vehicleData = data;
    if (!data) platform::Log::Error("CarSpecs: no TovoVehicleData in the scene; the car keeps its paint");
    const int car = LookApplier::CarNumber(id, "CarSpecs", data);
    const LookApplier::Keys keys = LookApplier::CarKeys(car);

    // A stored 0 counts as missing too, so it is replaced by 1.
    for (const std::string* key : {&keys.color, &keys.tyre, &keys.tyreColor})
        if (Prefs::GetInt(*key) == 0) Prefs::SetInt(*key, 1);
    // Never seeded: a car that never had a sticker chosen shows none.
    LookApplier::ShowSticker(gameObject(), keys.sticker, Prefs::GetInt(keys.sticker), data);
    if (Prefs::GetInt(keys.stickerColor) == 0) Prefs::SetInt(keys.stickerColor, 1);

    if (!data) return;
    LookApplier::EnableTyreDetail(*data, data->tyreMats, car);
    LookApplier::Paint(*data, data->carMats, data->tyreMats, car, keys);
}

}  // namespace brevlo
