/*
 * Forwards the gallery scene's build to RenderGallery, which fills the given world.
 */
#include "scenes/GalleryScene.h"

#include "scenes/RenderGallery.h"

namespace brevlo {

void BuildGalleryScene(platform::World& world) { RenderGallery::Build(world); }

}  // namespace brevlo
