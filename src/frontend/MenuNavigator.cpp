/*
 * Turns key, d-pad and stick input into a focus that moves among a screen's controls, and draws a
 * pulsing ring round the focused one. Update handles one action a frame, trying back first, then
 * press, then movement. A movement goes from ReadMove to Step, which gathers the visible controls
 * afresh through Candidates, so no list can go stale between presses. LateUpdate then places the
 * ring from focused_ and shown_, the state that input leaves behind.
 */
#include "frontend/MenuNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input/Input.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace brevlo {

using namespace platform;

namespace {

constexpr float kRingPad = 7;        // canvas units the ring stands off the control
constexpr float kRingThickness = 5;  // canvas units
constexpr float kStickThreshold = 0.6f;
constexpr float kStickRepeatSeconds = 0.28f;

// The walk up the parents begins at the object itself, so the root counts as under itself.
bool IsUnder(const SceneObject& object, const SceneObject& root) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// Without a RectTransform the result is an empty rectangle, which Candidates then drops for its
// zero width.
Rect CanvasRectOf(const Selectable& selectable) {
    if (const RectTransform* rect = selectable.gameObject().GetComponent<RectTransform>()) return rect->CanvasRect();
    return {};
}

// A rounded ring of the control's size plus the pad, one texel per canvas unit, so its
// corners stay round however wide the button is.
std::shared_ptr<Texture> RingTexture(Vec2 size, float radius) {
    const int w = std::max(8, static_cast<int>(std::ceil(size.x)));
    const int h = std::max(8, static_cast<int>(std::ceil(size.y)));
    auto texture = std::make_shared<Texture>(w, h);
    texture->name = "FocusRing";
    texture->wrap = TextureWrap::Clamp;
    texture->mipmaps = false;
    // Capped at half the shorter side; a larger radius would make the straight parts, w / 2 - r
    // and h / 2 - r, negative.
    const float r = std::min({radius, w * 0.5f, h * 0.5f});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance outside a rounded box, negative inside; the ring is the band just inside.
            const float px = std::abs(x + 0.5f - w * 0.5f) - (w * 0.5f - r);
            const float py = std::abs(y + 0.5f - h * 0.5f) - (h * 0.5f - r);
            // For w = 100, h = 40, r = 10 on row 20, the texel at x = 0 has px = 9.5 and outside =
            // -0.5, so it is opaque. At x = 5 outside is -5.5 and inner falls to 0, which leaves a
            // band of five texels, x = 0 to 4.
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) - r;
            const float edge = std::clamp(0.5f - outside, 0.0f, 1.0f);                    // outer edge, antialiased
            const float inner = std::clamp(outside + kRingThickness + 0.5f, 0.0f, 1.0f);  // inner edge
            texture->SetPixel(x, y, Color{1, 1, 1, edge * inner});
        }
    }
    texture->Apply();
    return texture;
}

}  // namespace

Selectable* MenuNavigator::focused() const { return focused_.Get(); }

// Null clears the focus and hides the ring.
void MenuNavigator::Focus(Selectable* selectable) {
    focused_ = selectable;
    shown_ = selectable != nullptr;
}

// When several inputs arrive in one frame the first test that matches wins, and the stick is read
// only if no key or d-pad button went down.
MenuNavigator::Move MenuNavigator::ReadMove() {
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    if (Input::GetKeyDown(Key::Tab)) return shift ? Move::Previous : Move::Next;
    if (Input::GetKeyDown(Key::LeftArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadLeft)) return Move::Left;
    if (Input::GetKeyDown(Key::RightArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadRight)) return Move::Right;
    if (Input::GetKeyDown(Key::UpArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadUp)) return Move::Up;
    if (Input::GetKeyDown(Key::DownArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadDown)) return Move::Down;

    // The stick moves once when pushed over, then repeats while held.
    const float x = Input::GetGamepadAxis(GamepadAxis::LeftX), y = Input::GetGamepadAxis(GamepadAxis::LeftY);
    if (std::max(std::abs(x), std::abs(y)) < kStickThreshold) {
        stickHeld_ = 0;
        return Move::None;
    }
    // Exactly 0 means the stick was at rest, so the first frame past the threshold moves at once
    // without waiting for the repeat time.
    const bool fresh = stickHeld_ == 0;
    stickHeld_ += Time::unscaledDeltaTime();
    if (!fresh && stickHeld_ < kStickRepeatSeconds) return Move::None;
    // Restarts the repeat timer just above 0, because 0 itself would read as a fresh push and move
    // again on the next frame.
    if (!fresh) stickHeld_ = 1e-4f;
    if (std::abs(x) > std::abs(y)) return x < 0 ? Move::Left : Move::Right;
    return y > 0 ? Move::Up : Move::Down;
}

SceneObject* MenuNavigator::OpenPanel() const {
    for (const Panel& p : panels)
        if (SceneObject* panel = p.panel.Get(); panel && panel->activeInHierarchy()) return panel;
    return nullptr;
}

std::vector<Selectable*> MenuNavigator::Candidates() const {
    // Read from the canvases' draw lists on a key press only, never per frame.
    std::vector<Selectable*> found;
    SceneObject* modal = OpenPanel();
    for (Graphic* graphic : Canvas::GraphicsInDrawOrder(world())) {
        Selectable* s = graphic->gameObject().GetComponent<Selectable>();
        if (!s || !s->IsInteractable()) continue;
        // Only what the player can see: a list's other pages lie off the screen.
        const Rect rect = CanvasRectOf(*s);
        const Vec2 centre = rect.center(), screen = Canvas::Size();
        // The centre decides: a control partly off the screen still counts while its centre is on
        // it.
        if (rect.width <= 0 || centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) continue;
        if (modal && !IsUnder(s->gameObject(), *modal)) continue;
        if (SceneObject* ring = focusRing.Get(); ring && &s->gameObject() == ring) continue;
        // An object with more than one graphic would come up once for each, and a repeat would
        // make Tab stop on it twice.
        if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
    }
    // Screen order: rows from the top, left to right within a row.
    std::stable_sort(found.begin(), found.end(), [](Selectable* a, Selectable* b) {
        const Vec2 ca = CanvasRectOf(*a).center(), cb = CanvasRectOf(*b).center();
        if (std::abs(ca.y - cb.y) > 20) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return found;
}

void MenuNavigator::Step(Move move) {
    const std::vector<Selectable*> all = Candidates();
    if (all.empty()) {
        focused_.Reset();
        return;
    }
    Selectable* current = focused_.Get();
    auto at = std::find(all.begin(), all.end(), current);
    if (at == all.end()) {
        // The first key after a screen or panel change only shows where focus is.
        focused_ = all.front();
        return;
    }
    if (Slider* slider = dynamic_cast<Slider*>(current);
        slider && (move == Move::Left || move == Move::Right) &&
        (slider->direction == Slider::Direction::LeftToRight || slider->direction == Slider::Direction::RightToLeft)) {
        // A step is a tenth of the range, so 0 to 50 moves by 5. A right-to-left slider flips the
        // sign so that the value follows the arrow on screen. Up, Down and Tab still leave the
        // slider, and vertical sliders are passed over like buttons.
        const float span = slider->maxValue - slider->minValue;
        const bool up = (move == Move::Right) == (slider->direction == Slider::Direction::LeftToRight);
        slider->SetValue(slider->value() + (up ? kSliderStep : -kSliderStep) * span);
        return;
    }
    const auto index = static_cast<size_t>(at - all.begin());
    if (move == Move::Next) {
        focused_ = all[(index + 1) % all.size()];
        return;
    }
    if (move == Move::Previous) {
        // The size is added before 1 is taken away because the index is unsigned: from 0 of 4
        // controls, (0 + 4 - 1) % 4 gives 3, the last one.
        focused_ = all[(index + all.size() - 1) % all.size()];
        return;
    }
    // Nearest in the pressed direction, straying sideways costing twice as much as going on.
    const Vec2 from = CanvasRectOf(*current).center();
    Vec2 dir{0, 0};
    switch (move) {
        case Move::Left: dir = {-1, 0}; break;
        case Move::Right: dir = {1, 0}; break;
        case Move::Up: dir = {0, 1}; break;  // canvas units: y up
        case Move::Down: dir = {0, -1}; break;
        default: return;
    }
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Selectable* s : all) {
        if (s == current) continue;
        const Vec2 d = CanvasRectOf(*s).center() - from;
        const float ahead = d.x * dir.x + d.y * dir.y;
        // Drops controls behind the current one or level with it; one must lie more than a canvas
        // unit ahead to count.
        if (ahead <= 1) continue;
        const float aside = std::abs(d.x * dir.y - d.y * dir.x);
        // A control 100 ahead and 30 aside scores 160, so it loses to one 150 straight ahead.
        const float score = ahead + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    // With nothing in that direction the focus stays put; only Tab wraps round.
    if (best) focused_ = best;
}

void MenuNavigator::Press() {
    Selectable* current = focused_.Get();
    // Checked again here because the control may have gone or been disabled since it took the
    // focus.
    if (!current || !current->IsInteractable()) return;
    if (Button* button = dynamic_cast<Button*>(current)) button->Press();
}

// An open panel takes the key even when its closer is missing or disabled, so the screen's back
// button is not pressed from behind an overlay.
void MenuNavigator::Back() {
    for (const Panel& p : panels) {
        SceneObject* panel = p.panel.Get();
        if (!panel || !panel->activeInHierarchy()) continue;
        if (Button* closer = p.closer.Get(); closer && closer->IsInteractable()) closer->Press();
        return;
    }
    if (Button* back = backButton.Get(); back && back->IsInteractable()) back->Press();
}

void MenuNavigator::Update() {
    if (Input::GetKeyDown(Key::Escape) || Input::GetGamepadButtonDown(GamepadButton::B)) {
        Back();
        return;
    }
    if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space) ||
        Input::GetGamepadButtonDown(GamepadButton::A)) {
        // With no focus yet, the first press only reveals one. Step puts it on the first candidate
        // whatever the move, so Next is just a move that is not None.
        if (!shown_ || !focused_.Get()) {
            shown_ = true;
            Step(Move::Next);
            return;
        }
        Press();
        return;
    }
    const Move move = ReadMove();
    if (move == Move::None) return;
    shown_ = true;
    Step(move);
}

// Runs after Update, so the ring reaches a newly focused control in the same frame.
void MenuNavigator::LateUpdate() { PlaceRing(); }

void MenuNavigator::PlaceRing() {
    SceneObject* ring = focusRing.Get();
    if (!ring) return;
    Selectable* current = focused_.Get();
    // Focus left outside an open panel keeps its place but loses the ring, which returns when the
    // panel closes unless a key has moved the focus meanwhile.
    const bool show = shown_ && current && current->IsInteractable() && (!OpenPanel() || IsUnder(current->gameObject(), *OpenPanel()));
    if (ring->activeSelf() != show) ring->SetActive(show);
    if (!show) return;
    const Rect rect = CanvasRectOf(*current);
    const Vec2 size = rect.size() + Vec2{2 * kRingPad, 2 * kRingPad};
    Image* image = ring->GetComponent<Image>();
    // The texture is filled texel by texel on the CPU, so it is rebuilt only when the size changes
    // by more than half a unit, not each frame.
    if (image && (!ringTexture_ || std::abs(size.x - ringSize_.x) > 0.5f || std::abs(size.y - ringSize_.y) > 0.5f)) {
        ringSize_ = size;
        ringTexture_ = RingTexture(size, rect.height * 0.3f + kRingPad);
        image->texture = ringTexture_;
    }
    if (RectTransform* place = ring->GetComponent<RectTransform>()) place->SetPoint({0, 0}, rect.center(), size);
    // Alpha swings between 0.6 and 1 about once a second, in unscaled time so that it goes on
    // while the game is paused.
    if (image) image->color.a = 0.8f + 0.2f * std::sin(Time::unscaledTime() * 6.0f);
}

}  // namespace brevlo
