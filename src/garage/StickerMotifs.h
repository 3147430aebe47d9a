#pragma once

#include <memory>
#include <string_view>

namespace platform {
class Texture;
}

namespace brevlo {

// The seven sticker pictures of a car's sticker slots, drawn in code: white shapes on a
// clear background, so a sprite's colour tints them with the chosen sticker colour.
// Pictures are 2:1 (kWidth x kHeight) and point towards +u, the car's front on the
// left flank. Made once per run and shared by every car.
class StickerMotifs {
public:
    static constexpr int kCount = 7;
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;

    // Slot 0..kCount-1 (others give slot 0).
    static std::shared_ptr<platform::Texture> Get(int slot);
    static std::string_view Name(int slot);
};

}  // namespace brevlo
