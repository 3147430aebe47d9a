#include "scenes/GalleryScene.h"

#include "platform/render/RenderGallery.h"

namespace brevlo {

void BuildGalleryScene(platform::World& world) { platform::RenderGallery::Build(world); }

}  // namespace brevlo
