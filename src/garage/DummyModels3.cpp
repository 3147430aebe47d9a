/*
 * Passes the base class its key set, material lists and log name.
 */
#include "garage/DummyModels3.h"

#include "garage/TovoVehicleData.h"

namespace brevlo {

DummyModels3::DummyModels3() : SavedLookModel(2, &TovoVehicleData::carMats3, &TovoVehicleData::tyreMats3, "DummyModels3") {}

}  // namespace brevlo
