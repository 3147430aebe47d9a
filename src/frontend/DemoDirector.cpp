/*
 * Polls the active scene every frame and, after a delay that depends on the scene, presses one
 * button by name. A press that finds no interactable button leaves done_ false, so it is tried
 * again on the next frame. A scene change resets the timer and done_, but session_ persists and
 * stops a second level pick.
 */
#include "frontend/DemoDirector.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

using namespace platform;

void DemoDirector::Ensure(World& world) {
    if (!Application::demoMode() || world.FindObjectOfType<DemoDirector>()) return;
    SceneObject& o = world.CreateObject("DemoDirector");
    o.AddComponent<DemoDirector>();
    world.DontDestroyOnLoad(o);
}

bool DemoDirector::Click(const std::string& name) {
    SceneObject* o = world().Find(name);
    Button* button = o ? o->GetComponent<Button>() : nullptr;
    if (!button || !button->IsInteractable()) return false;
    Log::Info("demo: presses " + name);
    button->Press();
    return true;
}

void DemoDirector::Update() {
    const std::string& scene = world().scenes().activeName();
    if (scene != scene_) {
        scene_ = scene;
        inScene_ = 0;
        done_ = false;
    }
    // Unscaled time keeps the delays running when game time is slowed or stopped.
    inScene_ += Time::unscaledDeltaTime();
    if (done_) return;
    if (scene == "TovoMainMenu" && inScene_ >= kMenuPressSeconds) {
        done_ = Click("Play");
    } else if (scene == "TovoLevelSelection" && inScene_ >= kLevelPressSeconds && !session_) {
        // The max keeps the clamp's upper bound from falling below 1. With LevelLock 3 and
        // CurrentLevel 7, the press goes to OnClick3.
        const int unlocked = std::max(1, Prefs::GetInt(keys::LevelLock));
        const int level = std::clamp(Prefs::GetInt(keys::CurrentLevel), 1, unlocked);
        done_ = Click("OnClick" + std::to_string(level));
    } else if (scene == "TovoGamePlay") {
        SceneObject* complete = world().Find("levelCompletePanel");
        if (!complete) {
            inScene_ = 0;  // counts from the panel's appearance
        } else if (inScene_ >= kNextPressSeconds && Click("NextLevel")) {
            done_ = true;
            session_ = true;
        }
    }
}

}  // namespace brevlo
