/*
 * Passes a vibration request to the haptics service and the current gamepad, behind one
 * process-wide switch and counter.
 */
#include "platform/vehicle/Vibration.h"

#include "platform/input/SdlInput.h"
#include "platform/services/Log.h"
#include "platform/services/Services.h"

namespace platform {

namespace {
int gCount = 0;
bool gEnabled = true;
}

void Vibration::Vibrate() {
    if (!gEnabled) return;
    ++gCount;
    Haptics::Current().Vibrate();
    // Without a current input object the rumble is skipped, but the call still counts.
    if (SdlInput* input = SdlInput::current()) input->Rumble(0.8f, 300);
    Log::Info("vibrate");
}

void Vibration::SetEnabled(bool enabled) { gEnabled = enabled; }
bool Vibration::IsEnabled() { return gEnabled; }

int Vibration::Count() { return gCount; }
void Vibration::ResetCount() { gCount = 0; }

}  // namespace platform
