/*
 * Screens an address with IsAllowed before SDL sees it, then reports the outcome in the log; false
 * covers both a refused address and one SDL_OpenURL could not hand over.
 */
#include "platform/app/SdlUrlOpener.h"

#include <SDL.h>

#include <string>

#include "platform/services/Log.h"

namespace platform {

bool SdlUrlOpener::Open(std::string_view url) {
    const std::string address(url);
    if (!IsAllowed(address)) {
        Log::Error("not opening " + address + ": only http, https and market addresses are opened");
        return false;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Info("nothing on this device opens " + address + " (" + SDL_GetError() + ")");
        return false;
    }
    Log::Info("opened " + address);
    return true;
}

}  // namespace platform
