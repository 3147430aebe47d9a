#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace brevlo {

// Holds the sticker colour of one gameplay model: set by the model family on its first
// frame, read by the AssignStickerColor sprites below it when they first show.
class GetStickerColor : public platform::Component {
public:
    platform::Color stickerColor = platform::Color::White();
};

}  // namespace brevlo
