#pragma once

#include "platform/services/Services.h"

namespace platform {

// Sharing on a phone: an ACTION_SEND intent with the text as EXTRA_TEXT and the type
// text/plain, started from the game's activity, so the system offers its share sheet.
// Built only for Android; the desktop shares through the clipboard.
class AndroidShare final : public ShareService {
public:
    void ShareText(std::string_view text) override;
};

}  // namespace platform
