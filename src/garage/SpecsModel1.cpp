/*
 * Passes slot 1, the material lists and the log name on.
 */
#include "garage/SpecsModel1.h"

#include "garage/TovoVehicleData.h"

namespace brevlo {

SpecsModel1::SpecsModel1() : SavedLookModel(1, &TovoVehicleData::carMats, &TovoVehicleData::tyreMats, "SpecsModel1") {}

}  // namespace brevlo
