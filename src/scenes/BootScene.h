#pragma once

namespace platform {
class World;
}

namespace brevlo {

// Scene list position 0: the splash, then the main menu.
void BuildBootScene(platform::World& world);
// Paints the splash picture, the boot scene's one long job, ahead of the build.
void PrepareBootScene();

}  // namespace brevlo
