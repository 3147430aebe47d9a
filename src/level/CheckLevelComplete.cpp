/*
 * Turns the load's arrival at a marker into a win: the outcome is claimed, the view passes to the
 * truck's closing shot, and the director's LevelComplete follows after the delay.
 */
#include "level/CheckLevelComplete.h"

#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "progress/Manager.h"

namespace brevlo {

void CheckLevelComplete::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().CompareTag("LifterPoint")) return;
    platform::Log::Info("complete");
    CheckForComplete();
}

void CheckLevelComplete::CheckForComplete() {
    // The claim comes first, so a load touching another marker during the wait cannot queue a
    // second completion.
    if (!Manager::Instance().ClaimWin()) return;
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (director) {
        LevelKit::SetActive(director->mCam, false);
        if (platform::SceneObject* truck = director->dummyTruck.Get())
            if (auto* animator = truck->GetComponent<platform::Animator>()) animator->SetEnabled(false);
    }
    LevelKit::StopSound("LifterSound");
    if (director) LevelKit::SetChildActive(director->dummyTruck, "RotateCam", true);
    Invoke(&CheckLevelComplete::CallLevelComplete, kCompletionDelaySeconds);
    if (director) director->EndPlay();
}

void CheckLevelComplete::CallLevelComplete() {
    // Looked up afresh, because this runs seconds after the claim; with no director left it does
    // nothing.
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) director->LevelComplete();
}

}  // namespace brevlo
