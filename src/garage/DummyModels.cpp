/*
 * Gives the base class its look slot, material lists and name.
 */
#include "garage/DummyModels.h"

#include "garage/TovoVehicleData.h"

namespace brevlo {

DummyModels::DummyModels() : SavedLookModel(1, &TovoVehicleData::carMats2, &TovoVehicleData::tyreMats2, "DummyModels") {}

}  // namespace brevlo
