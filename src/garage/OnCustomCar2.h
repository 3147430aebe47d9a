#pragma once

#include "garage/CustomCarSwitch.h"

namespace brevlo {

// Shows the child at position "CustomCar2" - 1: the car of look slot 2 among five models.
class OnCustomCar2 : public CustomCarSwitch {
public:
    OnCustomCar2();
};

}  // namespace brevlo
