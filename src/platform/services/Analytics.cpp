/*
 * Sends event names to the installed client: one that drops them, one that appends JSON lines to a
 * file, or one that keeps them in memory. The installed client is a borrowed pointer and must
 * outlive its use. File lines are stamped from WallClock, and the name goes through JsonEscape so
 * that quotes or newlines in it stay inside the JSON string.
 */
#include "platform/services/Analytics.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/services/WallClock.h"

namespace platform {
namespace {

class SilentAnalytics final : public AnalyticsClient {
public:
    void LogEvent(std::string_view) override {}
};

SilentAnalytics gSilent;
AnalyticsClient* gCurrent = &gSilent;

std::string UtcNowIso() {
    // Whole seconds since the epoch, floored, from the game's clock.
    const Ticks sinceEpoch = WallClock::Current().NowUtc() - kUnixEpochTicks;
    // Division truncates toward zero, so a negative remainder takes one off: -1 tick gives 0 - 1 =
    // -1, the last second of 1969 rather than the first of 1970.
    const Ticks seconds = sinceEpoch / kTicksPerSecond - (sinceEpoch % kTicksPerSecond < 0 ? 1 : 0);
    const auto now = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

AnalyticsClient& AnalyticsClient::Current() { return *gCurrent; }
void AnalyticsClient::SetCurrent(AnalyticsClient* client) { gCurrent = client ? client : &gSilent; }

JsonlAnalytics::JsonlAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

void JsonlAnalytics::LogEvent(std::string_view name) {
    const std::string line = "{\"t\":\"" + UtcNowIso() + "\",\"event\":\"" + JsonEscape(name) + "\"}";
    if (!file_.AppendLine(line)) throw std::runtime_error("cannot append to " + file_.path().string());
}

void MemoryAnalytics::LogEvent(std::string_view name) {
    // Recorded before forwarding, so the name is kept even if the other client throws.
    events_.emplace_back(name);
    if (forward_) forward_->LogEvent(name);
}

bool MemoryAnalytics::Has(std::string_view name) const {
    return std::find(events_.begin(), events_.end(), name) != events_.end();
}

std::string JsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (const char ch : text) {
        // A plain char may be signed, and bytes from 0x80 up would then compare below 0x20;
        // unsigned, UTF-8 text passes through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

}  // namespace platform
