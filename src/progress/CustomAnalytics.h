#pragma once

#include <string_view>

namespace brevlo {

// The game's one analytics call: sends the event name + "_" + value (an empty value
// leaves the trailing underscore; names are sent as they are, trailing spaces too).
// Never fails towards the caller.
class CustomAnalytics {
public:
    static void logLevelStarted(std::string_view name, std::string_view value);
};

}  // namespace brevlo
