#pragma once

namespace platform {
class World;
}

namespace brevlo {

// "TovoGamePlay": the map with all ten levels, the vehicles, the truck and its lifter,
// the HUD and panels, wired into the level director.
void BuildGamePlayScene(platform::World& world);
// What the build would otherwise make first on its own: the terrain's heights, the rain
// the storm levels play, the clouds of the sky and the tyre treads.
void PrepareGamePlayScene();

}  // namespace brevlo
