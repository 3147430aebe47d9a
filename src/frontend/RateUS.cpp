/*
 * Binds this object's button to TovoPlexoAds::RateUs, leaving RateUSButton null when there is
 * none.
 */
#include "frontend/RateUS.h"

#include "frontend/StoreLinkButton.h"
#include "frontend/TovoPlexoAds.h"
#include "platform/ui/Button.h"

namespace brevlo {

void RateUS::Start() { RateUSButton = StoreLinkButton::Bind(gameObject(), &TovoPlexoAds::RateUs); }

}  // namespace brevlo
