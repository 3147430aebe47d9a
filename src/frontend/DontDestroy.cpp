/*
 * Asks the world to keep the object once the component starts.
 */
#include "frontend/DontDestroy.h"

#include "platform/scene/World.h"

namespace brevlo {

void DontDestroy::Start() { world().DontDestroyOnLoad(gameObject()); }

}  // namespace brevlo
