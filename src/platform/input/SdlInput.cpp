/*
 * Translates SDL events for two receivers. Keys, the right and middle mouse buttons and gamepad
 * controls go straight into the input state, while the left button, mouse motion and fingers go to
 * the pointer sink under small pointer ids. HandleEvent does the sorting and scales positions from
 * window units to drawable pixels. Open controllers are tracked by SDL instance id and fingers by
 * SDL finger id; both maps have to follow the plug, lift and focus events, or handles would leak
 * and pointers would stay down.
 */
#include "platform/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/input/InputState.h"
#include "platform/input/PointerSink.h"
#include "platform/services/Log.h"

namespace platform {

namespace {

// The most recently constructed translator, which current() hands out; not owned.
SdlInput* gCurrent = nullptr;

// The range cases rely on Key listing its letters, digits and F-keys in the same running order as
// SDL: scancode C is A + 2 in both. Inserting a value inside one of those runs of Key would shift
// the keys after it.
Key KeyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9, 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
    // SDL's codes run on without a gap only from F1 to F12; later F-keys fall through to None.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    // Android's back button arrives as AC_BACK; the game treats it as Escape.
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    // Shares a Key with the main Return, so game code cannot tell the two apart.
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    // SetKey ignores None, so unmapped keys have no effect.
    default: return Key::None;
    }
}

// Writes out only when it returns true; buttons with no counterpart in GamepadButton return false.
bool PadButtonOf(Uint8 b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
    default: return false;
    }
}

// SDL reports sticks in -32768..32767 with y down and triggers in 0..32767.
void SetPadAxis(InputState& state, Uint8 axis, Sint16 raw) {
    // The clamp matters at one end: -32768 / 32767 falls just below -1.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: state.SetGamepadAxis(GamepadAxis::LeftX, v); break;
    // A stick pushed fully up arrives as -32767, becomes -1 and is stored as +1.
    case SDL_CONTROLLER_AXIS_LEFTY: state.SetGamepadAxis(GamepadAxis::LeftY, -v); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: state.SetGamepadAxis(GamepadAxis::RightX, v); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: state.SetGamepadAxis(GamepadAxis::RightY, -v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: state.SetGamepadAxis(GamepadAxis::LeftTrigger, v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: state.SetGamepadAxis(GamepadAxis::RightTrigger, v); break;
    default: break;
    }
}

}  // namespace

SdlInput::SdlInput(InputState& state, PointerSink& pointers) : state_(state), events_(pointers) { gCurrent = this; }

SdlInput::~SdlInput() {
    // Closes the controllers through SDL, so this object has to go before SDL is shut down.
    CloseAll();
    // A later instance may have taken over the pointer, and its entry must survive.
    if (gCurrent == this) gCurrent = nullptr;
}

SdlInput* SdlInput::current() { return gCurrent; }

void SdlInput::SetDrawableSize(int widthPx, int heightPx) {
    drawableWidth_ = widthPx;
    drawableHeight_ = heightPx;
}

void SdlInput::SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

void SdlInput::OpenConnectedGamepads() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Joysticks that SDL has no controller mapping for are passed over.
        if (!SDL_IsGameController(i)) continue;
        // The loop index is only a position in SDL's current device list and shifts as devices
        // come and go; the instance id stays with the device, so the map is keyed by it.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // Makes repeated calls harmless, since opening a controller again would add a reference
        // that nobody closes.
        if (controllers_.contains(id)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) controllers_[id] = c;
    }
    state_.SetGamepadConnected(!controllers_.empty());
}

void SdlInput::CloseAll() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    controllers_.clear();
}

// Gives an SDL finger its small pointer id, and assigns a new one only when create is set.
int SdlInput::FingerPointer(int64_t fingerId, bool create) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    // Not -1, which is the mouse's pointer id.
    if (!create) return -2;
    int id = 0;
    // Lowest free id, so a lone finger is always pointer 0.
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    // If fingers 0 and 1 are down and 0 lifts, the next finger to land becomes 0 again.
    fingers_[fingerId] = id;
    return id;
}

// Pointers are cancelled and not released, so that losing focus does not count as a click. With
// the finger map emptied, later motion or lift events from those fingers find no id and are
// dropped.
void SdlInput::LetGoOfEverything() {
    state_.ReleaseAll();
    events_.PointerCancel(-1);
    for (const auto& [sdlId, id] : fingers_) events_.PointerCancel(id);
    fingers_.clear();
}

void SdlInput::Rumble(float strength, int ms) {
    if (controllers_.empty() || ms <= 0) return;
    // Clamped first so that the cast stays within 16 bits: 0.5 becomes 32767, and a strength above
    // 1 counts as 1. Both motors get the same level.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    // Only the first controller in the map rumbles.
    auto* c = static_cast<SDL_GameController*>(controllers_.begin()->second);
    if (SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(ms)) != 0)
        Log::Info(std::string("gamepad rumble unsupported: ") + SDL_GetError());
}

bool SdlInput::HandleEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // Until a drawable size is set, the window size stands in for it and the scale comes out as 1.
    const int screenW = drawableWidth_ > 0 ? drawableWidth_ : windowWidth_;
    const int screenH = drawableHeight_ > 0 ? drawableHeight_ : windowHeight_;
    // On a high-density display, a window 800 units wide may have 1600 pixels: sx is 2, and a
    // mouse at x = 100 is reported at 200. An unknown size gives 1, which avoids dividing by zero.
    const float sx = windowWidth_ > 0 && screenW > 0 ? static_cast<float>(screenW) / windowWidth_ : 1.0f;
    const float sy = windowHeight_ > 0 && screenH > 0 ? static_cast<float>(screenH) / windowHeight_ : 1.0f;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is swallowed; a repeat arriving after LetGoOfEverything would otherwise read
        // as a fresh press.
        if (e.key.repeat) return true;
        state_.SetKey(KeyOf(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        return true;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches. The finger cases handle those, so passing
        // them on here would report each touch twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        events_.PointerMove(-1, {e.motion.x * sx, e.motion.y * sy});
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const Vec2 p{e.button.x * sx, e.button.y * sy};
        // The left button goes to the sink alone; mouse button 0 of the input state is not set
        // here.
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (down) events_.PointerDown(-1, p);
            else events_.PointerUp(-1, p);
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            state_.SetMouseButton(1, down);
        } else if (e.button.button == SDL_BUTTON_MIDDLE) {
            state_.SetMouseButton(2, down);
        }
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse case: touches that SDL made from the mouse, which the mouse cases have
        // covered.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        // Finger positions are fractions of the window from 0 to 1, so they take the full size and
        // not sx and sy.
        const Vec2 p{e.tfinger.x * static_cast<float>(screenW), e.tfinger.y * static_cast<float>(screenH)};
        // Only a touch down may create an id. Motion or lift from a finger already let go yields
        // -2 and stops at the next line.
        const int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) return true;
        if (e.type == SDL_FINGERDOWN) events_.PointerDown(id, p);
        else if (e.type == SDL_FINGERMOTION) events_.PointerMove(id, p);
        else {
            events_.PointerUp(id, p);
            // Frees the pointer id for the next finger, once the sink has had its release.
            fingers_.erase(e.tfinger.fingerId);
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // SDL also announces the controllers OpenConnectedGamepads already opened;
        // opening one twice would leak a reference.
        if (controllers_.contains(SDL_JoystickGetDeviceInstanceID(e.cdevice.which))) return true;
        // For an added device, which is a device index, hence the lookup of the instance id to key
        // the map. For a removed one it is the instance id itself.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            state_.SetGamepadConnected(true);
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            controllers_.erase(it);
        }
        // Stays connected while another pad is open; when the last one goes, this also releases
        // the buttons it held.
        state_.SetGamepadConnected(!controllers_.empty());
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b{};
        // Events are not told apart by controller: all open pads feed the same state.
        if (PadButtonOf(e.cbutton.button, b)) state_.SetGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        SetPadAxis(state_, e.caxis.axis, e.caxis.value);
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            LetGoOfEverything();
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // These are window units, not pixels; the drawable size arrives separately through
            // SetDrawableSize.
            SetWindowSize(e.window.data1, e.window.data2);
        }
        // False even when the event was acted on: window events are only observed here, not
        // consumed.
        return false;
    case SDL_APP_WILLENTERBACKGROUND:
        // The ups of keys and fingers held now go to whatever app the player switched to.
        LetGoOfEverything();
        return false;
    default:
        return false;
    }
}

}  // namespace platform
