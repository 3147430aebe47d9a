#pragma once

#include "platform/services/Services.h"

namespace platform {

// Sharing on desktop: there is no share sheet, so the text goes to the clipboard for the
// player to paste wherever they like.
class ClipboardShare final : public ShareService {
public:
    void ShareText(std::string_view text) override;
    bool copiesToClipboard() const override { return true; }
};

}  // namespace platform
