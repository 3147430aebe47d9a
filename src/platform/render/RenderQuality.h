#pragma once

namespace platform {

// The player's graphics setting. Each step trades what the renderer draws for speed on
// slower phones; the scene's own look (RenderSettings) stays as its builder made it, and
// the renderer applies these factors on top.
enum class GraphicsQuality { Low, Medium, High };

class RenderQuality {
public:
    static void Set(GraphicsQuality quality);
    static GraphicsQuality Get();

    // Scales RenderSettings::shadowDistance; 0 turns sun shadows off.
    static float ShadowDistanceScale();
    // Scales RenderSettings::shadowMapSize.
    static float ShadowMapScale();
    // Scales how far a camera draws: its far plane, and the fog with it, so the nearer
    // edge of the world hides in haze rather than popping.
    static float DrawDistanceScale();
};

}  // namespace platform
