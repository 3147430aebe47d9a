#pragma once

namespace platform {
class World;
}

namespace brevlo {

// "TovoVehicleSelection": the garage where the player picks, paints and fits a car.
void BuildVehicleSelectionScene(platform::World& world);

}  // namespace brevlo
