#pragma once

namespace platform {
class World;
}

namespace brevlo {

// A showcase of everything the renderer draws, for screenshots, tests and benchmarks:
// every mesh builder, lit / unlit / textured / alpha-tested / water materials, tyre
// treads and stickers, the sky at exposure 1 and 1.4 side by side, fog, rain, sun
// shadows, animators, sprites, a minimap render texture, and a UI panel with every
// widget kind plus an immediate-mode label. The game registers it as the "gallery" tool
// scene.
class RenderGallery {
public:
    static void Build(platform::World& world);
};

}  // namespace brevlo
