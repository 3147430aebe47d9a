#pragma once

#include <cstdint>
#include <map>

namespace platform {

class InputState;
class PointerSink;

// Translates SDL events into the InputState and a PointerSink (the UI's event system).
// SDL stays inside the
// .cpp: pass each polled SDL_Event by address.
//  - Keyboard by scancode (key repeats ignored); right / middle mouse buttons straight
//    into the InputState.
//  - The mouse (left button) becomes pointer -1 of the event system; SDL's mouse
//    events synthesised from touches are dropped, so a finger is never two pointers.
//  - Fingers become pointers 0, 1, ... (the lowest free id while down), positions
//    scaled from SDL's 0..1 to the screen's pixels.
//  - Game controllers are opened when added and closed when removed; buttons and axes
//    of any open controller feed the gamepad state.
//  - Losing window focus, or the app going to the background, releases every key and
//    cancels every pointer.
//  - Android's back key (AC_BACK) is Escape.
// Mouse coordinates are scaled by drawable size / window size, so a high-DPI window whose
// drawable is larger than its window still hits the right pixels; call SetWindowSize and
// SetDrawableSize when the window is created or resized.
class SdlInput {
public:
    SdlInput(InputState& state, PointerSink& pointers);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens the controllers already connected (needs SDL_INIT_GAMECONTROLLER).
    void OpenConnectedGamepads();
    // `sdlEvent` points at an SDL_Event. Returns true when it was an input event.
    bool HandleEvent(const void* sdlEvent);
    // The window size in SDL's window coordinates (what mouse events report).
    void SetWindowSize(int width, int height);
    // The drawable's size in pixels (the screen size pointers are reported in).
    void SetDrawableSize(int widthPx, int heightPx);

    // Rumbles the first connected gamepad; strength 0..1, for `ms` milliseconds.
    // Nothing happens without a gamepad.
    void Rumble(float strength, int ms);
    bool hasGamepad() const { return !controllers_.empty(); }

    // The most recently constructed live translator, or null (for the haptics service).
    static SdlInput* current();

private:
    int FingerPointer(int64_t fingerId, bool create);
    // Every key up and every pointer cancelled, without a click.
    void LetGoOfEverything();
    void CloseAll();

    InputState& state_;
    PointerSink& events_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int drawableWidth_ = 0;  // 0: not told, taken as the window's
    int drawableHeight_ = 0;
    std::map<int32_t, void*> controllers_;  // joystick instance id -> SDL_GameController*
    std::map<int64_t, int> fingers_;        // SDL finger id -> pointer id
};

}  // namespace platform
