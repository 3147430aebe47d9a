#pragma once

namespace platform {
class World;
}

namespace brevlo {

// Plain stand-ins for the menu and level selection screens, so that the game can be
// played from start to level and back: a title and the unlocked levels. The finished
// screens replace them.
void BuildMainMenuPlaceholder(platform::World& world);
void BuildLevelSelectionPlaceholder(platform::World& world);

}  // namespace brevlo
