#pragma once

#include <memory>
#include <string_view>

namespace platform {
class Texture;
}

namespace brevlo {

// The pictures of a car's seven sticker slots: square white decals on a clear
// background (the renderer's procedural sticker motifs), so a sprite's colour tints
// them with the chosen sticker colour. Made once per run and shared by every car.
class StickerMotifs {
public:
    static constexpr int kCount = 7;

    // Slot 0..kCount-1 (others give slot 0).
    static std::shared_ptr<platform::Texture> Get(int slot);
    static std::string_view Name(int slot);
};

}  // namespace brevlo
