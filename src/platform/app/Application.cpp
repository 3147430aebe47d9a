/*
 * Keeps the process-wide state behind Application: the quit and demo flags, the data folder and
 * one list that focus and pause listeners share. Adding a listener returns its id, and a
 * notification goes through the list in the order of adding, calling those of its own kind.
 * Nothing here takes a lock, so calls from several threads would race.
 */
#include "platform/app/Application.h"

#include "platform/services/Log.h"

#include <vector>

namespace platform {
namespace {
bool gQuit = false;
bool gDemo = false;
std::filesystem::path& DataPath() {
    static std::filesystem::path path;
    return path;
}
struct Listener {
    int id;
    bool focus;  // focus listener, else pause listener
    std::function<void(bool)> call;
};
std::vector<Listener>& Listeners() {
    static std::vector<Listener> listeners;
    return listeners;
}
// Both kinds of listener draw from this counter, so RemoveListener needs only the id. It is raised
// before use: the first id is 1.
int gNextListener = 0;

void Notify(bool focus, bool value) {
    const std::vector<Listener> calls = Listeners();  // a listener may remove itself
    // The round is fixed by the copy: a listener that an earlier one removes is still called this
    // time, and one added meanwhile waits for the next change.
    for (const Listener& l : calls)
        if (l.focus == focus) l.call(value);
}
}  // namespace

int Application::AddFocusListener(std::function<void(bool)> listener) {
    Listeners().push_back({++gNextListener, true, std::move(listener)});
    return gNextListener;
}
int Application::AddPauseListener(std::function<void(bool)> listener) {
    Listeners().push_back({++gNextListener, false, std::move(listener)});
    return gNextListener;
}
void Application::RemoveListener(int id) {
    std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}
size_t Application::ListenerCount() { return Listeners().size(); }

void Application::NotifyFocus(bool focused) {
    Log::Info(focused ? "window focus gained" : "window focus lost");
    Notify(true, focused);
}
void Application::NotifyPause(bool paused) {
    Log::Info(paused ? "app went to the background" : "app came back");
    Notify(false, paused);
}

void Application::Quit() {
    // Repeated requests log once, until ResetQuit clears the flag.
    if (!gQuit) Log::Info("application quit requested");
    gQuit = true;
}
bool Application::isQuitting() { return gQuit; }
bool Application::demoMode() { return gDemo; }
void Application::SetDemoMode(bool on) { gDemo = on; }
void Application::ResetQuit() { gQuit = false; }

std::string Application::platform() {
#if defined(__ANDROID__)
    return "Android";
#else
    return "LinuxPlayer";
#endif
}

const std::filesystem::path& Application::dataPath() { return DataPath(); }
void Application::SetDataPath(std::filesystem::path path) { DataPath() = std::move(path); }

}  // namespace platform
