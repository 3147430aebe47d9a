#include "platform/render/RenderQuality.h"

namespace platform {
namespace {

GraphicsQuality gQuality = GraphicsQuality::High;

struct Factors {
    float shadowDistance, shadowMap, drawDistance;
};

// Low drops shadows (the dearest pass on a phone) and draws a little over half as far;
// medium keeps softer, nearer shadows.
constexpr Factors kFactors[] = {
    {0.0f, 0.5f, 0.55f},  // Low
    {0.7f, 0.5f, 0.75f},  // Medium
    {1.0f, 1.0f, 1.0f},   // High
};

const Factors& Current() { return kFactors[static_cast<int>(gQuality)]; }

}  // namespace

void RenderQuality::Set(GraphicsQuality quality) { gQuality = quality; }
GraphicsQuality RenderQuality::Get() { return gQuality; }
float RenderQuality::ShadowDistanceScale() { return Current().shadowDistance; }
float RenderQuality::ShadowMapScale() { return Current().shadowMap; }
float RenderQuality::DrawDistanceScale() { return Current().drawDistance; }

}  // namespace platform
