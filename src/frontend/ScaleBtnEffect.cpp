/*
 * Hands the pulse to the tween system once, in Start; an object whose local scale already equals
 * targetScale, such as 1 with the default, shows no movement.
 */
#include "frontend/ScaleBtnEffect.h"

#include "platform/scene/World.h"
#include "platform/tween/TweenRunner.h"

namespace brevlo {

void ScaleBtnEffect::Start() {
    platform::Tween::Scale(gameObject(), {.target = targetScale,
                                          .duration = kHalfCycleSeconds,
                                          .local = true,
                                          .ease = platform::Ease::OutElastic,
                                          .loop = platform::TweenLoop::PingPong});
}

}  // namespace brevlo
