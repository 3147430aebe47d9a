#pragma once

namespace platform {
class World;
}

namespace brevlo {

// "TovoLevelSelection": ten level cards on three pages over the circling 3-D view, their
// locks, the page arrows, Back, and the loading panel a chosen level waits on.
void BuildLevelSelectionScene(platform::World& world);

}  // namespace brevlo
