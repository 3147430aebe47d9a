/*
 * Joins a name and a value into one event, sends it to the current analytics client and logs both
 * steps, turning exceptions into log lines.
 */
#include "progress/CustomAnalytics.h"

#include <exception>
#include <string>

#include "platform/services/Analytics.h"
#include "platform/services/Log.h"

namespace brevlo {

void CustomAnalytics::logLevelStarted(std::string_view name, std::string_view value) {
    try {
        platform::Log::Info("level  " + std::string(name));
        std::string event(name);
        event += '_';
        event += value;
        platform::AnalyticsClient::Current().LogEvent(event);
        // Reached only when LogEvent returned without throwing.
        platform::Log::Info("Analytics: level_started" + event);
    } catch (const std::exception& e) {
        platform::Log::Info(std::string("Analytics: Error in Analytics: ") + e.what());
    } catch (...) {
        // Catches thrown values not derived from std::exception.
        platform::Log::Info("Analytics: Error in Analytics: unknown error");
    }
}

}  // namespace brevlo
