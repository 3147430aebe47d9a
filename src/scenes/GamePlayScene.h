#pragma once

namespace platform {
class World;
}

namespace brevlo {

// "TovoGamePlay": the map with all ten levels, the vehicles, the truck and its lifter,
// the HUD and panels, wired into the level director.
void BuildGamePlayScene(platform::World& world);

}  // namespace brevlo
