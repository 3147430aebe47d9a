#pragma once

namespace platform {

// Device vibration for crashes: the haptics service (a phone's vibrator), and a short
// rumble of the first gamepad on desktop. Every call is counted, so tests and scenarios
// can check that a crash shook the device. The player's vibration setting turns it off:
// then nothing shakes and nothing is counted.
class Vibration {
public:
    static void Vibrate();
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static int Count();
    static void ResetCount();
};

}  // namespace platform
