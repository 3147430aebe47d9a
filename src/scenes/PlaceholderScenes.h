#pragma once

namespace platform {
class World;
}

namespace brevlo {

// "TovoLevelSelection" and "TovoVehicleSelection" until their screens are built: a
// title and a way back, so that navigation out of a level lands somewhere real.
void BuildLevelSelectionPlaceholder(platform::World& world);
void BuildVehicleSelectionPlaceholder(platform::World& world);

}  // namespace brevlo
