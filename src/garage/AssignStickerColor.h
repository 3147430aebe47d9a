#pragma once

#include "platform/scene/Component.h"

namespace brevlo {

// On a gameplay sticker sprite: takes the colour of the nearest GetStickerColor on
// itself or its parents on its first frame. A sticker shown by its model starts only
// after the model's own first-frame step, so it sees the colour the model just set.
class AssignStickerColor : public platform::Component {
public:
    void Start() override;
};

}  // namespace brevlo
