#pragma once

namespace platform {
class World;
}

namespace brevlo {

// "TovoMainMenu": the home screen over the circling 3-D view, with Play, the rate-us,
// more-apps, share and settings buttons, and the exit confirmation.
void BuildMainMenuScene(platform::World& world);

}  // namespace brevlo
