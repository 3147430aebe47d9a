#include "progress/ProgressKeys.h"

namespace brevlo::keys {

std::string PerCarKey(std::string_view prefix, int carNumber) {
    std::string key(prefix);
    key += std::to_string(carNumber);
    return key;
}

}  // namespace brevlo::keys
