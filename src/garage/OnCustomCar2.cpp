/*
 * Hands the base class the CustomCar2 key to work from.
 */
#include "garage/OnCustomCar2.h"

#include "progress/ProgressKeys.h"

namespace brevlo {

OnCustomCar2::OnCustomCar2() : CustomCarSwitch(keys::CustomCar2) {}

}  // namespace brevlo
