/*
 * Builds per-car key names and tells an unset key from a stored zero.
 */
#include "progress/ProgressKeys.h"

#include "platform/store/Prefs.h"

namespace brevlo::keys {

std::string PerCarKey(std::string_view prefix, int carNumber) {
    std::string key(prefix);
    key += std::to_string(carNumber);
    return key;
}

// A nonzero value settles it without asking the store.
bool NeverWritten(std::string_view key, int32_t value) { return value == 0 && !platform::Prefs::HasKey(key); }

}  // namespace brevlo::keys
