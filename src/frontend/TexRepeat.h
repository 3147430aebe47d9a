#pragma once

#include "platform/scene/Component.h"

#include <memory>

namespace platform {
class Material;
}

namespace brevlo {

// Scrolls the main texture of the object's own material copy along its horizontal axis
// by `speed` offset units per second of game time (a moving road, a conveyor).
class TexRepeat : public platform::Component {
public:
    // Texture offset units per second; set in the scene.
    float speed = 0;
    // This renderer's own copy, so the scroll does not move every user of the material.
    std::shared_ptr<platform::Material> mat;

    void Start() override;
    void Update() override;
};

}  // namespace brevlo
