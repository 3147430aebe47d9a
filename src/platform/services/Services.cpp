/*
 * Holds the current address opener, share service and haptics, each starting as a fallback that at
 * most logs a line. Passing null to a SetCurrent brings the fallback back, so Current needs no
 * null check. The pointers are borrowed: an installed service has to stay alive until it is
 * replaced.
 */
#include "platform/services/Services.h"

#include "platform/services/Log.h"

namespace platform {
namespace {

class NoUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override {
        Log::Info("no address opener; not opening " + std::string(url));
        return false;
    }
};
class NoShare final : public ShareService {
public:
    void ShareText(std::string_view) override { Log::Info("no share service"); }
};
class NoHaptics final : public Haptics {
public:
    void Vibrate() override {}
};

NoUrlOpener gNoUrl;
NoShare gNoShare;
NoHaptics gNoHaptics;
UrlOpener* gUrl = &gNoUrl;
ShareService* gShare = &gNoShare;
Haptics* gHaptics = &gNoHaptics;

// substr clamps to the length of s, so a shorter s compares unequal instead of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

UrlOpener& UrlOpener::Current() { return *gUrl; }
void UrlOpener::SetCurrent(UrlOpener* opener) { gUrl = opener ? opener : &gNoUrl; }

bool UrlOpener::IsAllowed(std::string_view url) {
    if (!(StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "market://"))) return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

bool RecordingUrlOpener::Open(std::string_view url) {
    // A refused address leaves last and count untouched, so count covers accepted addresses only.
    if (!IsAllowed(url)) return false;
    last = url;
    ++count;
    return true;
}

ShareService& ShareService::Current() { return *gShare; }
void ShareService::SetCurrent(ShareService* share) { gShare = share ? share : &gNoShare; }

Haptics& Haptics::Current() { return *gHaptics; }
void Haptics::SetCurrent(Haptics* haptics) { gHaptics = haptics ? haptics : &gNoHaptics; }

}  // namespace platform
