#pragma once

namespace platform {
class SceneManager;
}

namespace brevlo {

// The game's scene list, in order: 0 the boot splash, 1 "TovoMainMenu", then
// "TovoLevelSelection", "TovoVehicleSelection" and "TovoGamePlay"; plus the tool scenes
// reachable only by name ("gallery", "track").
void RegisterScenes(platform::SceneManager& scenes);

}  // namespace brevlo
