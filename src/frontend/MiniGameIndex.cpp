/*
 * Loads the scene at kFirstScenePosition through the world's scene list.
 */
#include "frontend/MiniGameIndex.h"

#include "platform/scene/World.h"

namespace brevlo {

void MiniGameIndex::LoadScene() { world().scenes().LoadScene(kFirstScenePosition); }

}  // namespace brevlo
