/*
 * Paints the same material lists as SpecsModel1, but from slot 2's keys.
 */
#include "garage/SpecsModel2.h"

#include "garage/TovoVehicleData.h"

namespace brevlo {

SpecsModel2::SpecsModel2() : SavedLookModel(2, &TovoVehicleData::carMats, &TovoVehicleData::tyreMats, "SpecsModel2") {}

}  // namespace brevlo
