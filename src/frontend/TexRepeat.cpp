/*
 * Derives the texture offset from absolute game time each frame, so no rounding error accumulates;
 * without a mesh renderer nothing scrolls.
 */
#include "frontend/TexRepeat.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace brevlo {

void TexRepeat::Start() {
    if (auto* renderer = gameObject().GetComponent<platform::MeshRenderer>()) mat = renderer->material();
}

void TexRepeat::Update() {
    if (mat) mat->SetTextureOffset("_MainTex", {speed * platform::Time::time(), 0.0f});
}

}  // namespace brevlo
