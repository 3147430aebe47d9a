/*
 * A coroutine carries the boot: an unset splash reference is skipped, and the scene load still
 * follows the wait.
 */
#include "frontend/BootSplash.h"

#include "platform/scene/World.h"

namespace brevlo {

void BootSplash::Start() { StartCoroutine(ShowSplash()); }

platform::Sequence BootSplash::ShowSplash() {
    if (platform::SceneObject* splash = UserSplash.Get()) splash->SetActive(true);
    co_await platform::Seconds{kSplashSeconds};
    world().scenes().LoadScene(1);
}

}  // namespace brevlo
