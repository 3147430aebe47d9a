#pragma once

#include "garage/CustomCarSwitch.h"

namespace brevlo {

// Shows the child at position "CustomCar1" - 1: the car of look slot 1 among five models.
class OnCustomCar1 : public CustomCarSwitch {
public:
    OnCustomCar1();
};

}  // namespace brevlo
