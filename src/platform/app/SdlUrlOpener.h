#pragma once

#include "platform/services/Services.h"

namespace platform {

// Opens allowed addresses (http, https, market) with SDL_OpenURL, which hands them to
// the system's handler (a browser, the store app); never through a shell. A desktop
// without a store app has no handler for market addresses: that is logged and Open
// answers false, so the game can tell the player.
class SdlUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override;
};

}  // namespace platform
