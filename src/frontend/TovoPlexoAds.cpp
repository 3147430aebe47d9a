#include "frontend/TovoPlexoAds.h"

#include <string>

#include "frontend/StoreLinks.h"
#include "frontend/Toast.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"

namespace brevlo {

using namespace platform;

Ref<TovoPlexoAds> TovoPlexoAds::_instance;

namespace {

// Opens one of the provider's addresses; false (logged) without a provider, which ends
// the link's work as a failure would. Never fails towards a button.
bool OpenLink(std::string StoreLinks::*which, const char* what) {
    const StoreLinks* links = StoreLinks::Instance();
    if (!links) {
        Log::Error(std::string("store links: no provider; cannot open the ") + what + " page");
        return false;
    }
    Toast::OpenAddress(World::Current(), links->*which);
    return true;
}

}  // namespace

void TovoPlexoAds::Awake() {
    TovoPlexoAds* registered = _instance.Get();
    if (!registered) {
        _instance = this;
    } else if (&registered->gameObject() != &gameObject()) {
        world().Destroy(gameObject());
    }
}

TovoPlexoAds& TovoPlexoAds::Instance() {
    if (TovoPlexoAds* registered = _instance.Get()) return *registered;
    if (TovoPlexoAds* found = World::Current().FindObjectOfType<TovoPlexoAds>()) {
        _instance = found;
        return *found;
    }
    Log::Info("store links: no TovoPlexoAds in the scene; using a bare one");
    // It has no object, so it must never ask for one.
    static TovoPlexoAds bare;
    bare.bare_ = true;
    return bare;
}

void TovoPlexoAds::RateUs() {
    if (OpenLink(&StoreLinks::rateUsUrl, "rate-us")) Log::Info("RateUs");
}

void TovoPlexoAds::MoreApps() {
    Log::Info("MoreApps");
    OpenLink(&StoreLinks::moreAppsUrl, "more-apps");
}

}  // namespace brevlo
