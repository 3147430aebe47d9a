#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Material;
class SceneObject;
class Transform;
}  // namespace platform

namespace brevlo {

class TovoVehicleData;

// The dressing steps that the garage's CarSpecs and the gameplay model family share.
// Every stored value is a choice number + 1; a value or car number that falls outside
// its list picks the first entry and is logged once (through the catalogue), so a
// store edited by hand never crashes a scene; a key never written picks it quietly.
class LookApplier {
public:
    using MaterialList = std::vector<std::shared_ptr<platform::Material>>;

    // The five keys of one look: a car's own keys or one of the two look slots.
    struct Keys {
        std::string color, tyre, tyreColor, sticker, stickerColor;
    };
    static Keys CarKeys(int carNumber);
    static Keys SlotKeys(int slot);

    // The five stored values of one look, each a choice number + 1 (0: never written).
    struct Values {
        int color = 0, tyre = 0, tyreColor = 0, sticker = 0, stickerColor = 0;
    };
    static Values Read(const Keys& keys);

    // carNumber when it is 1..5, otherwise 1 (logged once per `who` and value).
    static int CarNumber(int carNumber, std::string_view who, TovoVehicleData* data);

    // "Chassis", then "Body", then "Stickers", one name at a time; null when a link is missing.
    static platform::Transform* StickerSlots(platform::SceneObject& model);
    // Shows sticker slot (stored value - 1) of the model; 0 shows nothing and hides
    // nothing. A value beyond the slots shows slot 0.
    static void ShowSticker(platform::SceneObject& model, std::string_view key, int storedValue, TovoVehicleData* data);

    // Enables "_DetailAlbedoMap" on the tyre material of the car.
    static void EnableTyreDetail(TovoVehicleData& data, MaterialList& tyres, int carNumber);
    // Body colour, tyre picture (main texture and "_DetailAlbedoMap") and tyre colour
    // of the car's entries in the two lists, from the stored values under `keys`.
    static void Paint(TovoVehicleData& data, MaterialList& bodies, MaterialList& tyres, int carNumber, const Keys& keys);
    // The same from values already read; `keys` only names them in the log.
    static void Paint(TovoVehicleData& data, MaterialList& bodies, MaterialList& tyres, int carNumber, const Keys& keys,
                      const Values& values);

    static constexpr std::string_view kDetailAlbedo = "_DetailAlbedoMap";
};

}  // namespace brevlo
