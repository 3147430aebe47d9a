/*
 * Puts the shared static settings back to the same values as their in-class initialisers, so a
 * changed default must be edited in both places.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Material.h"

namespace platform {

void RenderSettings::Reset() {
    ambientLight = Color::Hex(0x8A9BB5);
    ambientGroundColor = Color::Hex(0x5A5148);
    ambientIntensity = 1.0f;
    fog = false;
    fogColor = Color::Hex(0xBFD0DC);
    fogMode = FogMode::Linear;
    fogStartDistance = 60.0f;
    fogEndDistance = 400.0f;
    fogDensity = 0.01f;
    skybox.reset();
    shadowDistance = 70.0f;
    shadowMapSize = 1024;
}

}  // namespace platform
