#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {
class Material;
class Texture;
class World;
}  // namespace platform

namespace brevlo {

// The appearance catalogue that every stored look indexes into: per-car body and tyre
// materials in three families, and the colour and tyre-style lists of the garage.
// Kept alive across scene loads; readers find it by type on their first frame.
//
// The materials are shared assets: a colour set on carMats[2] shows on every model
// that draws with it, in every scene, for the rest of the run.
class TovoVehicleData : public platform::Component {
public:
    // Fills every list with the game's own catalogue (see the .cpp for the values).
    TovoVehicleData();

    void Awake() override;

    // By car index (car number - 1). carMats/tyreMats dress the garage cars and the
    // player's car; the 2 and 3 families dress display models on the truck and decks.
    std::vector<std::shared_ptr<platform::Material>> carMats;
    std::vector<std::shared_ptr<platform::Material>> carMats2;
    std::vector<std::shared_ptr<platform::Material>> carMats3;
    std::vector<std::shared_ptr<platform::Material>> tyreMats;
    std::vector<std::shared_ptr<platform::Material>> tyreMats2;
    std::vector<std::shared_ptr<platform::Material>> tyreMats3;
    // The player's cars on show outside the garage (ShowcaseModel), apart from the
    // families the garage and the levels paint.
    std::vector<std::shared_ptr<platform::Material>> showcaseMats;
    std::vector<std::shared_ptr<platform::Material>> showcaseTyreMats;
    // By stored choice - 1.
    std::vector<platform::Color> carColors;
    std::vector<std::string> carColorNames;  // as the paint panel names them, by the same index
    std::vector<platform::Color> tyreColors;
    std::vector<platform::Color> stickerColors;
    std::vector<std::shared_ptr<platform::Texture>> tyreTextures;

    // The first enabled catalogue of the world (on an active object), or null.
    static TovoVehicleData* Find(const platform::World& world);
    // The same in the current world (null when there is none).
    static TovoVehicleData* Find();
    // The catalogue that survives from an earlier scene, or a new one in `world`: the
    // first scene of a run that dresses a car makes it.
    static TovoVehicleData& FindOrCreate(platform::World& world);
    // Draws the tyre tread pictures every catalogue shares, once per run and from any
    // thread: start-up's helper does it ahead of the first catalogue.
    static void PrepareTreads();

    // Entry `position` (0-based) of `list`. A position outside the list picks entry 0,
    // and an empty list gives null; either is logged once per `what` and position for
    // the life of this catalogue, so a per-frame reader does not flood the log.
    template <class T>
    T* Entry(std::vector<T>& list, int position, std::string_view what) {
        if (position >= 0 && static_cast<size_t>(position) < list.size()) return &list[static_cast<size_t>(position)];
        ReportOnce(what, position, list.size());
        return list.empty() ? nullptr : &list.front();
    }

    // The entry a stored choice names, counted from 1 as the garage saves it. The stored
    // number is checked before it becomes a position, so any int the store can hold
    // (its clamp yields INT32_MIN) is safe; outside the list it picks entry 0, logged once
    // unless `key` was never written (a look the garage has not saved yet is no fault).
    template <class T>
    T* Choice(std::vector<T>& list, int32_t stored, std::string_view key) {
        if (stored >= 1 && static_cast<size_t>(stored) <= list.size()) return &list[static_cast<size_t>(stored) - 1];
        ReportChoiceOnce(key, stored, list.size());
        return list.empty() ? nullptr : &list.front();
    }

    // Shared "log this fault once" memory for the look components; true the first time
    // `message` is seen by this catalogue.
    bool FirstReport(const std::string& message);

private:
    void ReportOnce(std::string_view what, int position, size_t count);
    void ReportChoiceOnce(std::string_view key, int32_t stored, size_t count);

    std::unordered_set<std::string> reported_;
};

}  // namespace brevlo
