#pragma once

#include "garage/LookApplier.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace brevlo {

class TovoVehicleData;

// One of the player's cars on show outside the garage (the main menu's truck): on its
// first frame it dresses its model from that car's own look keys -- what the garage
// stored -- into the showcase materials, and writes no key. A car the garage has never
// dressed takes its factory look, so a fresh install shows five different cars rather
// than five in the catalogue's first paint.
class ShowcaseModel : public platform::Component {
public:
    int id = 1;  // car number, 1 to 5
    platform::Ref<TovoVehicleData> vehicleData;

    void Start() override;

    // The look a car leaves the factory with, as stored values (choice number + 1).
    static LookApplier::Values FactoryLook(int carNumber);
    // The car's stored look. Paint, tyre and the two colours are seeded together by the
    // garage, so a car whose four read 0 has never been dressed and shows its factory
    // look whole, sticker included; otherwise each of those that reads 0 (a store edited
    // by hand) takes its factory value, and a sticker key of 0 means no sticker.
    static LookApplier::Values ShownLook(int carNumber);
};

}  // namespace brevlo
