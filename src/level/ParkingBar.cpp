/*
 * Measures how long the vehicle has held its parking spot and moves the level on from there. While
 * enabled, Update grows the fill and, once it is full, freezes the player and completes the level
 * through the director. StartFading is a separate entry: it counts a finished task on the director
 * and, by level, either prepares the next task or goes to CheckForComplete, which ends play at
 * once and reports completion after a delay.
 */
#include "level/ParkingBar.h"

#include "frontend/FadeInOut.h"
#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "progress/Manager.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

void ParkingBar::SetInnerScale(float x) {
    if (platform::SceneObject* bar = inner.Get()) bar->transform().SetLocalScale({x, 1, 1});
}

void ParkingBar::OnEnable() {
    fill = 0;
    SetInnerScale(0);
    once = false;
}

void ParkingBar::Update() {
    if (once) return;
    if (Manager::Instance().gameOver) return;
    // Tested before the fill grows, so the full bar is drawn for one frame first. At speed 0.5
    // that takes about 2 seconds. The last step may overshoot, say to 1.005, and is set back to
    // exactly 1 here.
    if (fill >= 1) {
        fill = 1;
        SetInnerScale(1);
        once = true;
        Tovo03GamePlay* director = Tovo03GamePlay::Current();
        if (director) LevelKit::SetKinematic(director->mainPlayer, true);
        platform::Log::Info("Sucess");
        if (director) director->LevelComplete();
        return;
    }
    // Paused, the frame's delta is 0 and the bar stands still.
    fill += speed * platform::Time::deltaTime();
    SetInnerScale(fill);
}

void ParkingBar::StartFading() {
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (!director) return;
    director->taskCounter += 1;
    const int level = director->currentLevel;
    const int task = director->taskCounter;
    // Runs only inside this call, so capturing the local director by reference is sound. The
    // delayed call is a member function and looks the director up again.
    const auto fadeThenHandOver = [&] {
        if (FadeInOut* fade = director->fadeScript.Get()) fade->StartFading();
        Invoke(&ParkingBar::CheckForNextTask, kHandOverSeconds);
    };
    if (level == 1) {
        if (task == 1) fadeThenHandOver();
        else if (task == 2) CheckForNextTask();
    } else if (level == 2) {
        if (task == 1) fadeThenHandOver();
    } else if (level >= 3 && level <= 5) {
        CheckForComplete();
    }
}

void ParkingBar::CheckForNextTask() {
    SetInnerScale(0);
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (!director || director->taskCounter != 1) return;
    if (director->currentLevel == 1) {
        // The stored car number counts from 1 and children from 0, so car 3 switches on child 2.
        // Level 1 uses list entry 4 and level 2 entry 5.
        LevelKit::SetChildActive(LevelKit::Entry(director->dummyLifterCars, 4),
                                 director->StoredCarNumber(keys::CustomCar1) - 1, true);
        director->ChangeControllesToLifter();
    } else if (director->currentLevel == 2) {
        LevelKit::SetChildActive(LevelKit::Entry(director->dummyLifterCars, 5),
                                 director->StoredCarNumber(keys::CustomCar2) - 1, true);
        LevelKit::SetActive(director->lifterIndicationCollider2, true);
        LevelKit::SetActive(director->mainPlayer, false);
        director->ChangeControllesToLifter();
    }
}

void ParkingBar::CheckForComplete() {
    // Neither a second completion nor a completion of a level already lost.
    if (!Manager::Instance().ClaimWin()) return;
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (director) {
        LevelKit::SetActive(director->mCam, false);
        const int level = director->currentLevel;
        // These levels put the closing camera on the dummy truck. In level 2, for one, the
        // hand-over has already switched mainPlayer off.
        const bool fromTruck = level == 1 || level == 2 || level == 7 || level == 8;
        LevelKit::SetChildActive(fromTruck ? director->dummyTruck : director->mainPlayer, "RotateCam", true);
    }
    // Play ends now, but LevelComplete follows 6 seconds later.
    Invoke(&ParkingBar::CallLevelComplete, kCompletionDelaySeconds);
    if (director) director->EndPlay();
    // Only the images are disabled, on this object and on its first child's first child; the
    // object itself stays active.
    if (auto* image = gameObject().GetComponent<platform::Image>()) image->SetEnabled(false);
    platform::SceneObject* frame = LevelKit::ChildAt(&gameObject(), 0);
    if (platform::SceneObject* grand = LevelKit::ChildAt(frame, 0))
        if (auto* image = grand->GetComponent<platform::Image>()) image->SetEnabled(false);
}

void ParkingBar::CallLevelComplete() {
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) director->LevelComplete();
}

}  // namespace brevlo
