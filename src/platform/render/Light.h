#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

// The sun: light travels along its object's forward (+z) axis. The renderer lights the
// scene with the first active, enabled directional light it meets in the hierarchy, so
// a scene switches its light set-up by activating one object and hiding another.
class Light : public Component {
public:
    using RegisteredAs = Light;  // the renderer finds them in the world's registry

    LightType type = LightType::Directional;
    Color color = Color::Hex(0xFFF4E0);
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;  // 0: shadows invisible, 1: only ambient in shadow
    // Depth bias in shadow-map texels; raise it if flat ground shows stripes.
    float shadowBias = 1.5f;
};

}  // namespace platform
