#pragma once

namespace platform {
class World;
}

namespace brevlo {

// Plain stand-ins for the menu, level selection and garage screens, so that the game
// can be played from start to level and back: a title, the unlocked levels, the five
// cars. The finished screens replace them.
void BuildMainMenuPlaceholder(platform::World& world);
void BuildLevelSelectionPlaceholder(platform::World& world);
void BuildVehicleSelectionPlaceholder(platform::World& world);

}  // namespace brevlo
