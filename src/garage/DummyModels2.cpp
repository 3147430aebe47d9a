/*
 * Uses the same material lists as DummyModels, but look slot 2.
 */
#include "garage/DummyModels2.h"

#include "garage/TovoVehicleData.h"

namespace brevlo {

DummyModels2::DummyModels2() : SavedLookModel(2, &TovoVehicleData::carMats2, &TovoVehicleData::tyreMats2, "DummyModels2") {}

}  // namespace brevlo
