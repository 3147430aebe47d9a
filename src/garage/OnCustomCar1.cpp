/*
 * Hands the base class the CustomCar1 key to work from.
 */
#include "garage/OnCustomCar1.h"

#include "progress/ProgressKeys.h"

namespace brevlo {

OnCustomCar1::OnCustomCar1() : CustomCarSwitch(keys::CustomCar1) {}

}  // namespace brevlo
