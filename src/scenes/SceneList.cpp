/*
 * Binds each scene name to the function that builds it; the boot and gameplay entries also pass a
 * Prepare function.
 */
#include "scenes/SceneList.h"

#include "platform/scene/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/TrackScene.h"
#include "scenes/VehicleSelectionScene.h"
#include "scenes/world/WorldPreviewScene.h"

namespace brevlo {

void RegisterScenes(platform::SceneManager& scenes) {
    // The order of these five calls sets the scene indices, boot being 0, so inserting one in the
    // middle shifts those after it.
    scenes.Register("TovoBoot", BuildBootScene, PrepareBootScene);
    scenes.Register("TovoMainMenu", BuildMainMenuScene);
    scenes.Register("TovoLevelSelection", BuildLevelSelectionScene);
    scenes.Register("TovoVehicleSelection", BuildVehicleSelectionScene);
    scenes.Register("TovoGamePlay", BuildGamePlayScene, PrepareGamePlayScene);
    scenes.RegisterExtra("gallery", BuildGalleryScene);
    scenes.RegisterExtra("track", BuildTrackScene);
    scenes.RegisterExtra("world", world::BuildWorldPreviewScene);
}

}  // namespace brevlo
