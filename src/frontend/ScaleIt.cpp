#include "frontend/ScaleIt.h"

#include "platform/scene/World.h"
#include "platform/tween/TweenRunner.h"

namespace brevlo {

void ScaleIt::OnEnable() {
    platform::Tween::Scale(gameObject(), {.target = kShownScale,
                                          .duration = kGrowSeconds,
                                          .local = true,
                                          .ease = platform::Ease::OutBack});
    Invoke(&ScaleIt::FalseIt, kShowSeconds);
}

void ScaleIt::OnDisable() {
    // Timers and tweens outlive a hidden object. Left running, the grow tween would undo
    // the flat line below, and the old FalseIt would cut the next showing short.
    world().tweens().Cancel(gameObject().Id(), platform::TweenKind::Scale);
    CancelInvoke();
    transform().SetLocalScale(kFlatScale);
}

void ScaleIt::FalseIt() { gameObject().SetActive(false); }

}  // namespace brevlo
