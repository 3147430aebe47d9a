/*
 * Dresses a model in Start from the slot and lists its subclass passed in. The pointers to members
 * are resolved against the catalogue found in the scene, so the same steps serve each subclass.
 * The sticker is shown first, then the materials are painted, and the sticker colour goes last to
 * a component on the same object.
 */
#include "garage/SavedLookModel.h"

#include <string>

#include "garage/GetStickerColor.h"
#include "garage/LookApplier.h"
#include "garage/TovoVehicleData.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"

namespace brevlo {

using platform::Prefs;

// className is kept as a bare pointer, so it must outlive the model; a string literal does.
SavedLookModel::SavedLookModel(int keySet, MaterialList TovoVehicleData::*bodies,
                               MaterialList TovoVehicleData::*tyres, const char* className)
    : keySet_(keySet), bodies_(bodies), tyres_(tyres), className_(className) {}

void SavedLookModel::Start() {
    TovoVehicleData* data = TovoVehicleData::Find(world());
    vehicleData = data;
    const LookApplier::Keys keys = LookApplier::SlotKeys(keySet_);
    if (!data) {
        platform::Log::Error(std::string(className_) + ": no TovoVehicleData in the scene; the model keeps its paint");
        // Showing a sticker needs only the model and the store, so it still happens without a
        // catalogue.
        LookApplier::ShowSticker(gameObject(), keys.sticker, Prefs::GetInt(keys.sticker), nullptr);
        return;
    }
    const int car = LookApplier::CarNumber(id, className_, data);
    LookApplier::EnableTyreDetail(*data, data->*tyres_, car);
    LookApplier::ShowSticker(gameObject(), keys.sticker, Prefs::GetInt(keys.sticker), data);
    LookApplier::Paint(*data, data->*bodies_, data->*tyres_, car, keys);
    const auto* color = data->Choice(data->stickerColors, Prefs::GetInt(keys.stickerColor), keys.stickerColor);
    auto* target = gameObject().GetComponent<GetStickerColor>();
    if (!target) {
        platform::Log::Error(std::string(className_) + " on " + gameObject().name() + ": no GetStickerColor beside it");
        return;
    }
    if (color) target->stickerColor = *color;
}

}  // namespace brevlo
