#include "level/CollisionScript.h"

#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/vehicle/Vibration.h"
#include "progress/Manager.h"

namespace brevlo {

namespace {
bool AnyOutcomeOrPause() {
    const Manager& flags = Manager::Instance();
    return flags.decided() || flags.pause;
}
}  // namespace

void CollisionScript::OnTriggerEnter(platform::Collider& other) {
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (!director) return;
    const platform::SceneObject& touched = other.gameObject();
    if (touched.CompareTag("Water")) {
        if (AnyOutcomeOrPause()) return;
        Manager::Instance().gameOver = true;
        director->GameOver();
        return;
    }
    if (touched.CompareTag("Finish") && director->heli == platform::Ref<platform::SceneObject>(gameObject()) &&
        !Manager::Instance().pause && Manager::Instance().ClaimWin()) {
        platform::Log::Info("completed");
        LevelKit::SetActive(director->heliCam, false);
        LevelKit::SetChildActive(director->mainPlayer, "RotateCam", true);
        director->HideControlles();
        Invoke(&CollisionScript::CallLevelComplete, kCompletionDelaySeconds);
    }
}

void CollisionScript::OnTriggerStay(platform::Collider& other) {
    if (!other.gameObject().CompareTag("Finish")) return;
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    // Showing the bar restarts its fill from 0, so only show it when hidden.
    if (director && !LevelKit::IsActiveSelf(director->parkingBar)) LevelKit::SetActive(director->parkingBar, true);
}

void CollisionScript::OnTriggerExit(platform::Collider& other) {
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) LevelKit::SetActive(director->parkingBar, false);
}

void CollisionScript::OnCollisionEnter(platform::Collision& collision) {
    const bool hazard = collision.gameObject.CompareTag(kTrafficTag) || collision.gameObject.CompareTag(kPublicTag);
    if (!hazard || AnyOutcomeOrPause()) return;
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (!director) return;
    Manager::Instance().gameOver = true;
    platform::Vibration::Vibrate();
    director->GameOver();
}

void CollisionScript::CallLevelComplete() {
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) director->LevelComplete();
}

}  // namespace brevlo
