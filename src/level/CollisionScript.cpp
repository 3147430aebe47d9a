/*
 * Sorts the vehicle's contacts into losses, a helicopter win and the parking bar's visibility. A
 * hazard sets gameOver, plays its sound and hands the cause to the director. The helicopter's win
 * goes through ClaimWin, ends play at once and reaches the director's LevelComplete only after the
 * delay. Without a current director, contacts have no effect.
 */
#include "level/CollisionScript.h"

#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/audio/SoundEffects.h"
#include "platform/audio/SoundSynth.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/vehicle/Vibration.h"
#include "progress/Manager.h"

namespace brevlo {

namespace {
// Guards the losses: a level already settled, or one standing paused, cannot be lost by a contact.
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
        platform::SoundEffects::Play(platform::SoundSynth::kSplash, kSplashVolume, true);
        director->GameOverBy(Tovo03GamePlay::LossCause::Water);
        return;
    }
    // ClaimWin stands last because it takes the win as it answers: a car at the finish, or a
    // paused game, must be turned away before reaching it.
    if (touched.CompareTag("Finish") && director->heli == platform::Ref<platform::SceneObject>(gameObject()) &&
        !Manager::Instance().pause && Manager::Instance().ClaimWin()) {
        platform::Log::Info("completed");
        LevelKit::SetActive(director->heliCam, false);
        LevelKit::SetChildActive(director->mainPlayer, "RotateCam", true);
        director->EndPlay();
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
    // Any trigger counts here; OnTriggerStay shows the bar again if the vehicle still stands in
    // the finish.
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) LevelKit::SetActive(director->parkingBar, false);
}

void CollisionScript::OnCollisionEnter(platform::Collision& collision) {
    const bool traffic = collision.gameObject.CompareTag(kTrafficTag);
    const bool pedestrian = collision.gameObject.CompareTag(kPublicTag);
    if (!(traffic || pedestrian) || AnyOutcomeOrPause()) return;
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (!director) return;
    // Set before the director is told, so that later contacts of the same crash stop at the check
    // above.
    Manager::Instance().gameOver = true;
    platform::Vibration::Vibrate();
    // The failure mutes the game at once; the crash is the last thing heard of it.
    platform::SoundEffects::Play(platform::SoundSynth::kCrashThud, kCrashVolume, true);
    // One of the two tags is certain by now, so whatever is not traffic is a pedestrian.
    director->GameOverBy(traffic ? Tovo03GamePlay::LossCause::Traffic : Tovo03GamePlay::LossCause::Pedestrian);
}

void CollisionScript::CallLevelComplete() {
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) director->LevelComplete();
}

}  // namespace brevlo
