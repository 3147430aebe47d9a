/*
 * Copies the text through SDL and logs how it went; a failure shows only in the log, since
 * ShareText returns nothing.
 */
#include "platform/app/ClipboardShare.h"

#include <SDL.h>

#include <string>

#include "platform/services/Log.h"

namespace platform {

void ClipboardShare::ShareText(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        Log::Error(std::string("share: could not copy the text to the clipboard (") + SDL_GetError() + ")");
        return;
    }
    Log::Info("share: copied the share text to the clipboard");
}

}  // namespace platform
