#pragma once

#include <memory>

#include "platform/math/Math.h"

namespace platform {

class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide look: ambient light, fog and the skybox. A scene builder sets these when
// it builds; Reset() restores the defaults (the engine calls it before each build).
class RenderSettings {
public:
    // Hemispheric ambient: surfaces facing up get ambientLight, facing down
    // ambientGroundColor, sideways the blend.
    static inline Color ambientLight = Color::Hex(0x8A9BB5);
    static inline Color ambientGroundColor = Color::Hex(0x5A5148);
    static inline float ambientIntensity = 1.0f;

    static inline bool fog = false;
    static inline Color fogColor = Color::Hex(0xBFD0DC);
    static inline FogMode fogMode = FogMode::Linear;
    static inline float fogStartDistance = 60.0f;
    static inline float fogEndDistance = 400.0f;
    static inline float fogDensity = 0.01f;

    // Drawn by cameras that clear to the skybox; null draws the camera's background colour.
    static inline std::shared_ptr<Material> skybox;

    // How far from the camera sun shadows reach, metres, and the shadow map's size in
    // texels (square). Both trade sharpness for speed.
    static inline float shadowDistance = 70.0f;
    static inline int shadowMapSize = 1024;

    static void Reset();
};

}  // namespace platform
