#pragma once

namespace platform {
class World;
}

namespace brevlo::world {

// A look-around scene of the map alone: the map, a sun, a sky and a high camera over
// the western half (tools and screenshots; the game's scene adds its own camera).
void BuildWorldPreviewScene(platform::World& world);

}  // namespace brevlo::world
