#pragma once

namespace platform {
class World;
}

namespace brevlo {

// Scene list position 0: the splash, then the main menu.
void BuildBootScene(platform::World& world);

}  // namespace brevlo
