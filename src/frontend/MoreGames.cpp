/*
 * Binds this object's button to TovoPlexoAds::MoreApps, leaving MoreAppsButton null when there is
 * none.
 */
#include "frontend/MoreGames.h"

#include "frontend/StoreLinkButton.h"
#include "frontend/TovoPlexoAds.h"
#include "platform/ui/Button.h"

namespace brevlo {

void MoreGames::Start() { MoreAppsButton = StoreLinkButton::Bind(gameObject(), &TovoPlexoAds::MoreApps); }

}  // namespace brevlo
