/*
 * Turns input events into state that game code can poll during a frame. Keys, mouse buttons and
 * pad buttons share one set of flags, whose held part lasts across frames while BeginFrame clears
 * the down and up edges. BeginFrame therefore has to run before a frame's events are fed; run
 * after them, it would wipe the edges unread. Touches sit in a list until the BeginFrame after
 * they end, and drags add up in a pixel sum that GetAxis scales.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Raises an edge only on a change, so a repeated press report gives no second down. Nothing is
// cleared here, which lets a quick tap show both edges in one frame.
void InputState::Flags::Set(bool press) {
    if (press && !held) down = true;
    if (!press && held) up = true;
    held = press;
}

void InputState::BeginFrame() {
    auto clear = [](auto& flags) {
        for (Flags& f : flags) f.down = f.up = false;
    };
    clear(keys_);
    clear(mouse_);
    clear(pad_);
    drag_ = {0, 0};
    // Finished touches are dropped here and not when they end, so game code gets to see the final
    // phase.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
}

// Also puts dragSensitivity back to its default and marks the gamepad as disconnected. Unlike
// ReleaseAll, it leaves no up edges behind.
void InputState::Reset() { *this = InputState(); }

// Goes through Set, so whatever was held reports an up this frame. The gamepad stays connected.
void InputState::ReleaseAll() {
    for (Flags& f : keys_) f.Set(false);
    for (Flags& f : mouse_) f.Set(false);
    for (Flags& f : pad_) f.Set(false);
    padAxes_.fill(0);
    for (Touch& t : touches_)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
}

void InputState::SetKey(Key key, bool down) {
    const auto i = static_cast<size_t>(key);
    // Keys without a mapping arrive as None; storing them would make anyKeyDown react to them.
    if (key != Key::None && i < kKeys) keys_[i].Set(down);
}

void InputState::SetMouseButton(int button, bool down) {
    if (button >= 0 && button < kMouseButtons) mouse_[static_cast<size_t>(button)].Set(down);
}

void InputState::SetMousePosition(Vec2 screenPx) { mousePosition_ = screenPx; }

// Skips finished touches because a finger id can come back within the same frame, when the list
// still holds the old touch. The pointer is good only until touches_ next changes.
Touch* InputState::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void InputState::TouchBegan(int fingerId, Vec2 screenPx) {
    if (Touch* t = FindTouch(fingerId)) {
        t->position = screenPx;
        return;
    }
    touches_.push_back({fingerId, screenPx, {0, 0}, TouchPhase::Began});
}

void InputState::TouchMoved(int fingerId, Vec2 screenPx) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    // Several moves can arrive in one frame, so the steps are summed: 3 px and then 4 px read as
    // 7.
    t->deltaPosition += screenPx - t->position;
    t->position = screenPx;
    // Began is kept, or a finger that moves in its first frame would never show its start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void InputState::TouchEnded(int fingerId, Vec2 screenPx, bool canceled) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    t->deltaPosition += screenPx - t->position;
    t->position = screenPx;
    t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void InputState::AddDrag(Vec2 deltaPx) { drag_ += deltaPx; }

void InputState::SetGamepadConnected(bool connected) {
    gamepadConnected_ = connected;
    if (!connected) {
        // An unplugged pad may send no releases, so held buttons would otherwise stay held.
        for (Flags& f : pad_) f.Set(false);
        padAxes_.fill(0);
    }
}

void InputState::SetGamepadButton(GamepadButton button, bool down) {
    const auto i = static_cast<size_t>(button);
    if (i < kPadButtons) pad_[i].Set(down);
}

void InputState::SetGamepadAxis(GamepadAxis axis, float value) {
    const auto i = static_cast<size_t>(axis);
    if (i < kPadAxes) padAxes_[i] = std::clamp(value, -1.0f, 1.0f);
}

bool InputState::GetKey(Key key) const {
    // Being unsigned, the index turns a negative value into a huge one, so a single upper bound
    // check is enough.
    const auto i = static_cast<size_t>(key);
    return i < kKeys && keys_[i].held;
}

bool InputState::GetKeyDown(Key key) const {
    const auto i = static_cast<size_t>(key);
    return i < kKeys && keys_[i].down;
}

bool InputState::GetKeyUp(Key key) const {
    const auto i = static_cast<size_t>(key);
    return i < kKeys && keys_[i].up;
}

bool InputState::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Flags& f) { return f.down; });
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[static_cast<size_t>(button)].held;
}

bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[static_cast<size_t>(button)].down;
}

bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[static_cast<size_t>(button)].up;
}

Touch InputState::GetTouch(int i) const {
    if (i < 0 || i >= touchCount()) return {};
    return touches_[static_cast<size_t>(i)];
}

bool InputState::GetGamepadButton(GamepadButton button) const {
    const auto i = static_cast<size_t>(button);
    return i < kPadButtons && pad_[i].held;
}

bool InputState::GetGamepadButtonDown(GamepadButton button) const {
    const auto i = static_cast<size_t>(button);
    return i < kPadButtons && pad_[i].down;
}

bool InputState::GetGamepadButtonUp(GamepadButton button) const {
    const auto i = static_cast<size_t>(button);
    return i < kPadButtons && pad_[i].up;
}

float InputState::GetGamepadAxis(GamepadAxis axis) const {
    const auto i = static_cast<size_t>(axis);
    return i < kPadAxes ? padAxes_[i] : 0.0f;
}

float InputState::StickAxis(GamepadAxis axis) const {
    // Rescaled past the dead zone so a stick pushed just beyond it starts near 0.
    const float v = GetGamepadAxis(axis);
    const float m = std::abs(v);
    if (m <= kStickDeadZone) return 0;
    // With the dead zone at 0.2, a stick at -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, then takes back
    // its sign: -0.5.
    return std::copysign((m - kStickDeadZone) / (1 - kStickDeadZone), v);
}

float InputState::GetAxis(std::string_view name) const {
    // Two keys for the same direction count once, and opposite directions cancel to 0. The clamp
    // below keeps a key plus a pushed stick from exceeding 1.
    auto keyAxis = [this](Key plusA, Key plusB, Key minusA, Key minusB) {
        float v = 0;
        if (GetKey(plusA) || GetKey(plusB)) v += 1;
        if (GetKey(minusA) || GetKey(minusB)) v -= 1;
        return v;
    };
    if (name == "Horizontal")
        return std::clamp(keyAxis(Key::RightArrow, Key::D, Key::LeftArrow, Key::A) + StickAxis(GamepadAxis::LeftX),
                          -1.0f, 1.0f);
    if (name == "Vertical")
        return std::clamp(keyAxis(Key::UpArrow, Key::W, Key::DownArrow, Key::S) + StickAxis(GamepadAxis::LeftY),
                          -1.0f, 1.0f);
    if (name == "Mouse X") return drag_.x * dragSensitivity;
    // Screen y grows downwards; the axis grows upwards.
    if (name == "Mouse Y") return -drag_.y * dragSensitivity;
    return 0;
}

}  // namespace platform
