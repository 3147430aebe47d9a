#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/services/WallClock.h"

namespace brevlo {

// The share button: hands the game's recommendation text to the system's share
// function (on a phone, the share sheet; on desktop, the clipboard), at the end of the
// frame of the press. It also logs a time-stamped picture file name in the data folder,
// though the share carries text only and nothing is written there.
class NativeShareScrript : public platform::Component {
public:
    bool isProcessing = false;
    std::string shareText = "Brevlo";
    std::string gameLink;  // set on creation: the invitation, a line break, two spaces, the store page

    NativeShareScrript();

    void shareImage();

    // The text handed over: the title runs straight into the invitation.
    std::string Message() const { return shareText + gameLink; }
    // "2024-03-01-142000.png" for a local time of 14:20:00 on 1 March 2024.
    static std::string FileName(platform::Ticks localTime);

private:
    platform::Sequence Share();
};

}  // namespace brevlo
