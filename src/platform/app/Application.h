#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// What game code may ask of the running program.
class Application {
public:
    // Ends the main loop after this frame.
    static void Quit();
    static bool isQuitting();
    // "LinuxPlayer" on desktop Linux, "Android" on a phone.
    static std::string platform();
    // The folder of saved progress and logs.
    static const std::filesystem::path& dataPath();

    // Window focus and app background changes (a phone call, alt-tab): listeners get
    // true on gaining focus / returning, false on losing it / going to the background.
    static int AddFocusListener(std::function<void(bool focused)> listener);
    static int AddPauseListener(std::function<void(bool paused)> listener);
    static void RemoveListener(int id);
    // Focus and pause listeners registered now: what a test checks to see that a
    // component that went away removed its own.
    static size_t ListenerCount();

    // --demo: the autopilot plays.
    static bool demoMode();

    // Set by the engine.
    static void SetDemoMode(bool on);
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);
    static void SetDataPath(std::filesystem::path path);
    static void ResetQuit();
};

}  // namespace platform
