#pragma once

#include <memory>

namespace platform {
class Texture;
}

namespace brevlo::world {

// Pictures the map's materials use, drawn in code (CPU pixels; uploaded when first drawn).
class WorldTextures {
public:
    // One storey by one window bay of a facade, 4 m x 4 m at the buildings' tiling:
    // light wall, a dark glazed window with a sill. Tinted by vertex colour.
    static std::shared_ptr<platform::Texture> Windows(int size = 64);
    // Corrugated wall panels for warehouses.
    static std::shared_ptr<platform::Texture> Cladding(int size = 64);
    // Soft light-dark ripples, tileable, for the water's surface.
    static std::shared_ptr<platform::Texture> Ripples(int size = 128);
    // Concrete slabs with joints, for yards.
    static std::shared_ptr<platform::Texture> Concrete(int size = 128);
};

}  // namespace brevlo::world
