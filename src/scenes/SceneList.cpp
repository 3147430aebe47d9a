#include "scenes/SceneList.h"

#include "platform/scene/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/MainMenuScene.h"

namespace brevlo {

void RegisterScenes(platform::SceneManager& scenes) {
    scenes.Register("TovoBoot", BuildBootScene);
    scenes.Register("TovoMainMenu", BuildMainMenuScene);
}

}  // namespace brevlo
