/*
 * Start turns a stored car number into a child index and activates that child. With five children,
 * 3 activates index 2, while 0 or 6 logs an error and activates index 0; with no children it only
 * logs.
 */
#include "garage/CustomCarSwitch.h"

#include <string>

#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"

namespace brevlo {

void CustomCarSwitch::Start() {
    platform::Transform& self = transform();
    const int count = self.childCount();
    const int value = platform::Prefs::GetInt(key_);
    // Checked as stored before the subtraction: the store can hold INT32_MIN.
    int position = value >= 1 && value <= count ? value - 1 : -1;
    if (position < 0) {
        platform::Log::Error(gameObject().name() + ": " + std::string(key_) + " = " + std::to_string(value) +
                             (count ? " has no car model; showing the first" : " but there are no car models"));
        if (count == 0) return;
        position = 0;
    }
    self.GetChild(position)->gameObject().SetActive(true);
}

}  // namespace brevlo
