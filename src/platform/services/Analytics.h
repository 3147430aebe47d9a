#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/RotatingFile.h"

namespace platform {

// Where game events go. The game sends a bare event name and relies on nothing but
// the call returning; a client may throw, and the game's sink catches it.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void LogEvent(std::string_view name) = 0;

    // The client in use (never null: a silent one until the engine installs another).
    static AnalyticsClient& Current();
    static void SetCurrent(AnalyticsClient* client);
};

// Appends one JSON line per event to a file: {"t":"<UTC ISO time>","event":"<name>"}.
// The time is the game's wall clock (so --clock shows in it); the file rotates to
// NAME.1 at 1 MB. Throws when the file cannot be written.
class JsonlAnalytics final : public AnalyticsClient {
public:
    explicit JsonlAnalytics(std::filesystem::path file);
    void LogEvent(std::string_view name) override;

private:
    RotatingFile file_;
};

// Keeps the names in memory, for tests and scenario expectations. Forwards to another
// client when given one.
class MemoryAnalytics final : public AnalyticsClient {
public:
    explicit MemoryAnalytics(AnalyticsClient* forward = nullptr) : forward_(forward) {}
    void LogEvent(std::string_view name) override;
    const std::vector<std::string>& events() const { return events_; }
    bool Has(std::string_view name) const;
    void Clear() { events_.clear(); }

private:
    AnalyticsClient* forward_;
    std::vector<std::string> events_;
};

// Escapes a string for a JSON string literal (quotes, backslashes, control characters).
std::string JsonEscape(std::string_view text);

}  // namespace platform
