/*
 * Dresses a display car from its stored look, with a table of factory looks to fall back on. Start
 * resolves the car number first, because the keys, the look and the material entries are all
 * picked with it. ShownLook merges stored and factory values in memory, and that one merged set
 * drives the sticker, the paint and the sticker colour. Without a catalogue, Start stops before it
 * changes the model.
 */
#include "garage/ShowcaseModel.h"

#include <array>
#include <string>

#include "garage/GetStickerColor.h"
#include "garage/TovoVehicleData.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

namespace {

// Choices a player could make in the garage, one distinct paint per car: a red
// hatchback, a blue saloon with white stripes, a yellow coupe with red flames, a green
// SUV on off-road lugs and an orange pick-up with a black checker.
constexpr std::array<LookApplier::Values, keys::kCarCount> kFactory{{
    {.color = 1, .tyre = 1, .tyreColor = 1, .sticker = 0, .stickerColor = 1},
    {.color = 4, .tyre = 4, .tyreColor = 1, .sticker = 1, .stickerColor = 1},
    {.color = 5, .tyre = 3, .tyreColor = 1, .sticker = 2, .stickerColor = 3},
    {.color = 6, .tyre = 5, .tyreColor = 1, .sticker = 7, .stickerColor = 1},
    {.color = 7, .tyre = 2, .tyreColor = 2, .sticker = 6, .stickerColor = 2},
}};

}  // namespace

LookApplier::Values ShowcaseModel::FactoryLook(int carNumber) {
    // CarNumber returns 1 to 5, so the index stays within 0 to 4 for any input.
    return kFactory[static_cast<size_t>(LookApplier::CarNumber(carNumber, "ShowcaseModel", nullptr) - 1)];
}

LookApplier::Values ShowcaseModel::ShownLook(int carNumber) {
    const LookApplier::Values factory = FactoryLook(carNumber);
    LookApplier::Values stored = LookApplier::Read(LookApplier::CarKeys(carNumber));
    // The sticker is left out of the test, so a car with nothing but a sticker value stored still
    // gets its whole factory look.
    if (stored.color == 0 && stored.tyre == 0 && stored.tyreColor == 0 && stored.stickerColor == 0) return factory;
    // The pairs hold pointers, so the loop writes into stored itself. Car 3 with colour 2 and the
    // rest 0 ends as colour 2, tyre 3, tyre colour 1, sticker 0, sticker colour 3.
    for (auto [value, fallback] : {std::pair{&stored.color, factory.color}, std::pair{&stored.tyre, factory.tyre},
                                   std::pair{&stored.tyreColor, factory.tyreColor},
                                   std::pair{&stored.stickerColor, factory.stickerColor}})
        if (*value == 0) *value = fallback;
    return stored;
}

void ShowcaseModel::Start() {
    TovoVehicleData* data = TovoVehicleData::Find(world());
    vehicleData = data;
    if (!data) {
        platform::Log::Error("ShowcaseModel: no TovoVehicleData in the scene; the model keeps its paint");
        return;
    }
    const int car = LookApplier::CarNumber(id, "ShowcaseModel", data);
    const LookApplier::Keys keys = LookApplier::CarKeys(car);
    const LookApplier::Values look = ShownLook(car);
    LookApplier::EnableTyreDetail(*data, data->showcaseTyreMats, car);
    LookApplier::ShowSticker(gameObject(), keys.sticker, look.sticker, data);
    // The merged look is passed in, since reading the keys again would lose the factory values.
    LookApplier::Paint(*data, data->showcaseMats, data->showcaseTyreMats, car, keys, look);
    const auto* color = data->Choice(data->stickerColors, look.stickerColor, keys.stickerColor);
    // A model without a GetStickerColor is passed over without a log line, unlike in
    // SavedLookModel.
    if (auto* target = gameObject().GetComponent<GetStickerColor>(); target && color) target->stickerColor = *color;
}

}  // namespace brevlo
