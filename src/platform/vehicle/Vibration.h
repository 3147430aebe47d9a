#pragma once

namespace platform {

// Device vibration for crashes: the haptics service (a phone's vibrator), and a short
// rumble of the first gamepad on desktop. Every call is counted, so tests and scenarios
// can check that a crash shook the device.
class Vibration {
public:
    static void Vibrate();
    static int Count();
    static void ResetCount();
};

}  // namespace platform
