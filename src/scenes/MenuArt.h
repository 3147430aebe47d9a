#pragma once

#include <memory>

namespace platform {
class Texture;
}

namespace brevlo {

// The front end's pictures, painted in code in the flat, sunny look of the game's world:
// the splash illustration, the rating stars, the padlock of a locked level and the
// small icons of the menu buttons. Each is painted once and shared.
class MenuArt {
public:
    static std::shared_ptr<platform::Texture> Splash();
    static std::shared_ptr<platform::Texture> StarFilled();
    static std::shared_ptr<platform::Texture> StarEmpty();
    static std::shared_ptr<platform::Texture> Padlock();
    static std::shared_ptr<platform::Texture> Gear();
    static std::shared_ptr<platform::Texture> Share();
    // Four rounded tiles: "more games".
    static std::shared_ptr<platform::Texture> Tiles();
    // A soft round glow, white in the middle fading to nothing (behind titles and cards).
    static std::shared_ptr<platform::Texture> Glow();
    // Top-to-bottom shade for panels: clear at the top, dark at the bottom.
    static std::shared_ptr<platform::Texture> Vignette();

    // The garage's tyre-style pictograms: a tyre seen head on with three or four
    // repeats of its tread drawn big, light rubber on a dark tyre, so each style reads at
    // a glance on a small button. Styles follow the catalogue's treads: 0 street blocks,
    // 1 zigzag, 2 directional V, 3 ribs, 4 off-road lugs (others give 0).
    static constexpr int kTreadCount = 5;
    static std::shared_ptr<platform::Texture> Tread(int style);
    // The pictograms' short names: "STREET", "ZIGZAG", "ARROW", "RIBS", "OFF-ROAD".
    static const char* TreadName(int style);
};

}  // namespace brevlo
