/*
 * Turns stored look numbers into paint, tyres and stickers. A Keys set names the five preferences,
 * Read fetches them together, and Paint looks the numbers up in the catalogue and writes the
 * results into the car's materials. Those materials belong to the catalogue's lists, so painting
 * changes the entry for whatever draws with it. Errors pass through the catalogue's FirstReport,
 * or go straight to the log when there is no catalogue.
 */
#include "garage/LookApplier.h"

#include "garage/TovoVehicleData.h"
#include "platform/render/Material.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

using platform::Prefs;

LookApplier::Keys LookApplier::CarKeys(int carNumber) {
    return {keys::PerCarKey(keys::CarColor, carNumber), keys::PerCarKey(keys::Tyre, carNumber),
            keys::PerCarKey(keys::TyreColor, carNumber), keys::PerCarKey(keys::CurrentSticker, carNumber),
            keys::PerCarKey(keys::StickerColor, carNumber)};
}

// A slot number other than 2 gets the keys of slot 1, without a log line.
LookApplier::Keys LookApplier::SlotKeys(int slot) {
    if (slot == 2)
        return {std::string(keys::ColorModel2), std::string(keys::TyreModel2), std::string(keys::TyreColorModel2),
                std::string(keys::StickerModel2), std::string(keys::StickerColorModel2)};
    return {std::string(keys::ColorModel1), std::string(keys::TyreModel1), std::string(keys::TyreColorModel1),
            std::string(keys::StickerModel1), std::string(keys::StickerColorModel1)};
}

LookApplier::Values LookApplier::Read(const Keys& keys) {
    return {Prefs::GetInt(keys.color), Prefs::GetInt(keys.tyre), Prefs::GetInt(keys.tyreColor),
            Prefs::GetInt(keys.sticker), Prefs::GetInt(keys.stickerColor)};
}

// Callers subtract 1 from the result to index five-entry lists, so it has to stay within the
// range. With a null catalogue nothing remembers earlier reports, and each bad call logs again.
int LookApplier::CarNumber(int carNumber, std::string_view who, TovoVehicleData* data) {
    if (carNumber >= 1 && carNumber <= keys::kCarCount) return carNumber;
    const std::string line =
        std::string(who) + ": car number " + std::to_string(carNumber) + " is not 1 to 5; dressing car 1";
    if (!data || data->FirstReport(line)) platform::Log::Error(line);
    return 1;
}

platform::Transform* LookApplier::StickerSlots(platform::SceneObject& model) {
    platform::Transform* t = &model.transform();
    for (std::string_view name : {"Chassis", "Body", "Stickers"}) {
        t = t->Find(name);
        if (!t) return nullptr;
    }
    return t;
}

void LookApplier::ShowSticker(platform::SceneObject& model, std::string_view key, int storedValue,
                              TovoVehicleData* data) {
    if (storedValue == 0) return;
    platform::Transform* slots = StickerSlots(model);
    // A broken path and an empty "Stickers" node both count as 0 slots, so the code below handles
    // them alike.
    const int count = slots ? slots->childCount() : 0;
    // Checked as stored before the subtraction: the store can hold INT32_MIN.
    int slot = storedValue >= 1 && storedValue <= count ? storedValue - 1 : -1;
    // With 7 slots, a stored 3 gives slot 2, while a stored 9 gives -1, is reported and falls back
    // to slot 0.
    if (slot < 0) {
        const std::string line = model.name() + ": " + std::string(key) + " = " + std::to_string(storedValue) +
                                 (count ? " has no sticker slot; showing slot 0" : " but the model has no sticker slots");
        if (!data || data->FirstReport(line)) platform::Log::Error(line);
        // slots may be null when count is 0, so this return has to come before GetChild.
        if (count == 0) return;
        slot = 0;
    }
    slots->GetChild(slot)->gameObject().SetActive(true);
}

void LookApplier::EnableTyreDetail(TovoVehicleData& data, MaterialList& tyres, int carNumber) {
    // Both the lookup result and the material pointer it leads to can be null, so both are tested.
    if (auto* tyre = data.Entry(tyres, carNumber - 1, "the tyre material of the car"); tyre && *tyre)
        (*tyre)->EnableKeyword(kDetailAlbedo);
}

void LookApplier::Paint(TovoVehicleData& data, MaterialList& bodies, MaterialList& tyres, int carNumber,
                        const Keys& keys) {
    Paint(data, bodies, tyres, carNumber, keys, Read(keys));
}

// ShowcaseModel calls this overload directly, because its values may be factory ones that the
// store does not hold.
void LookApplier::Paint(TovoVehicleData& data, MaterialList& bodies, MaterialList& tyres, int carNumber,
                        const Keys& keys, const Values& values) {
    auto* body = data.Entry(bodies, carNumber - 1, "the body material of the car");
    auto* tyre = data.Entry(tyres, carNumber - 1, "the tyre material of the car");
    if (body && *body) {
        // Each property is applied on its own: a null choice leaves that one unchanged and the
        // others are still set.
        if (const auto* paint = data.Choice(data.carColors, values.color, keys.color)) (*body)->SetColor(*paint);
    }
    if (tyre && *tyre) {
        // The tread goes into both texture inputs, so the detail layer changes together with the
        // main picture.
        if (const auto* tread = data.Choice(data.tyreTextures, values.tyre, keys.tyre)) {
            (*tyre)->SetMainTexture(*tread);
            (*tyre)->SetTexture(kDetailAlbedo, *tread);
        }
        if (const auto* rubber = data.Choice(data.tyreColors, values.tyreColor, keys.tyreColor))
            (*tyre)->SetColor(*rubber);
    }
}

}  // namespace brevlo
