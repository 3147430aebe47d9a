#pragma once

#include <string>
#include <string_view>

namespace platform {

// Opens store and web addresses. Only http, https and market addresses are opened, and
// never through a shell; anything else is refused and logged.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the address was handed to the system.
    virtual bool Open(std::string_view url) = 0;
    static UrlOpener& Current();
    static void SetCurrent(UrlOpener* opener);
    static bool IsAllowed(std::string_view url);
};

// Shares a text with other apps: an Android share intent there; on desktop the text is
// put on the clipboard.
class ShareService {
public:
    virtual ~ShareService() = default;
    virtual void ShareText(std::string_view text) = 0;
    // True where sharing means copying to the clipboard, so the game tells the player
    // the text is ready to paste.
    virtual bool copiesToClipboard() const { return false; }
    static ShareService& Current();
    static void SetCurrent(ShareService* share);
};

// Device vibration: a gamepad rumble on desktop where one is connected.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate() = 0;
    static Haptics& Current();
    static void SetCurrent(Haptics* haptics);
};

// Doubles that remember what they were asked, for tests and scenarios.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override;
    std::string last;
    int count = 0;
};

class RecordingShare final : public ShareService {
public:
    void ShareText(std::string_view text) override { last = text; ++count; }
    bool copiesToClipboard() const override { return asClipboard; }
    std::string last;
    int count = 0;
    bool asClipboard = false;  // answer as the desktop's clipboard share would
};

class RecordingHaptics final : public Haptics {
public:
    void Vibrate() override { ++count; }
    int count = 0;
};

}  // namespace platform
