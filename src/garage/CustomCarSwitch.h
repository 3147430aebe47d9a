#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace brevlo {

// Common ground of OnCustomCar1 and OnCustomCar2: among its five children (the car
// models in car order) shows the one whose car number the key holds, on the first
// frame. The other children keep the state the scene gave them.
class CustomCarSwitch : public platform::Component {
public:
    void Start() override;

protected:
    explicit CustomCarSwitch(std::string_view key) : key_(key) {}

private:
    std::string_view key_;
};

}  // namespace brevlo
