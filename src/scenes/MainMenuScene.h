#pragma once

namespace platform {
class World;
}

namespace brevlo {

// "TovoMainMenu", scene list position 1.
void BuildMainMenuScene(platform::World& world);

}  // namespace brevlo
