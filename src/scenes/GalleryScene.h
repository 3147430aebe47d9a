#pragma once

namespace platform {
class World;
}

namespace brevlo {

// The "gallery" tool scene (--scene gallery): the renderer's showcase, not part of the
// game's scene list.
void BuildGalleryScene(platform::World& world);

}  // namespace brevlo
