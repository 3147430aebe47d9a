/*
 * Builds the widgets the menu screens share out of `ui` nodes and panels, hanging each under a
 * parent the caller passes in or, for the focus ring and the music, under the world itself. Button
 * is the base: IconButton and CloseButton call it and then restyle its parts, reaching them by the
 * child names "Face" and "Shine". Modal in the same way wraps a Card in a dimmed full-parent
 * panel. Modals, the focus ring and the toast panel are left inactive, so something else has to
 * switch them on.
 */
#include "scenes/MenuKit.h"

#include <algorithm>
#include <string>

#include "frontend/LoadingDots.h"
#include "frontend/MenuMusic.h"
#include "frontend/MenuNavigator.h"
#include "frontend/Toast.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuArt.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {

// Scales the colour but keeps its alpha, so a translucent button gets an equally translucent edge.
Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

constexpr float kEdge = 7;  // canvas units of the darker edge under a button's face

}  // namespace

// The root holds the click handling and the dark panel; the face is kEdge shorter and hangs from
// the top, which leaves the dark strip showing below. At 72 high the face is 65 high with its
// centre 32.5 below the top. `size.y` must be larger than kEdge or the face has no height.
Button& MenuKit::Button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                        Vec2 position, Vec2 size, Color color, std::function<void()> onClick) {
    SceneObject& o = ui::Node(parent, name, anchor, position, size);
    ui::Panel(o, Darker(color, 0.62f), size.y * 0.3f);
    SceneObject& face = ui::Node(o, "Face", {0.5f, 1}, {0, -(size.y - kEdge) * 0.5f}, {size.x, size.y - kEdge});
    Image& faceImage = ui::Panel(face, color, (size.y - kEdge) * 0.3f);
    // Taps pass through the face to the root, where the Button component sits.
    faceImage.raycastTarget = false;
    // A lighter band over the top half: light from above, as on the game's HUD keys.
    SceneObject& shine = ui::Node(face, "Shine", {0.5f, 1}, {0, -(size.y - kEdge) * 0.22f}, {size.x - 14, (size.y - kEdge) * 0.36f});
    ui::Panel(shine, Color{1, 1, 1, 0.13f}, (size.y - kEdge) * 0.18f).raycastTarget = false;
    // Qualified because inside MenuKit's members plain `Button` names this function, not the
    // component.
    platform::Button& button = o.AddComponent<platform::Button>();
    button.targetGraphic = &faceImage;
    // An empty function is not registered, since calling an empty std::function throws.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    if (!caption.empty()) {
        SceneObject& text = ui::Fill(face, "Text");
        // Long captions shrink to stay on one line, as wrapping is off. On a 300 x 100 button, 8
        // characters allow 58 and the height cap of 40 wins; 12 characters give 38.75. The length
        // is in bytes, so accented UTF-8 text shrinks sooner.
        const float fit = size.x * 1.55f / std::max<float>(3.0f, static_cast<float>(caption.size()));
        Text& label = ui::Label(text, caption, std::min(size.y * 0.4f, fit), TextAnchor::MiddleCenter, ui::palette::Ink, true);
        label.wrap = false;
        label.shadowOffset = {0, -3};
        label.shadowColor = Color{0, 0, 0, 0.35f};
    }
    return button;
}

Button& MenuKit::IconButton(SceneObject& parent, const std::string& name, const std::string& caption,
                            std::shared_ptr<Texture> icon, Vec2 anchor, Vec2 position, float diameter, Color color,
                            std::function<void()> onClick) {
    // The empty caption stops Button from adding its centred text; the icon takes that place and
    // the caption goes underneath.
    platform::Button& button = Button(parent, name, "", anchor, position, {diameter, diameter}, color, std::move(onClick));
    SceneObject& o = button.gameObject();
    o.GetComponent<Image>()->cornerRadius = diameter * 0.5f;
    // Relies on the child names Button gives; renaming "Face" or "Shine" there breaks this lookup.
    SceneObject& face = o.transform().Find("Face")->gameObject();
    face.GetComponent<Image>()->cornerRadius = diameter * 0.5f;
    SceneObject& shine = face.transform().Find("Shine")->gameObject();
    shine.GetComponent<Image>()->cornerRadius = diameter * 0.2f;
    SceneObject& picture = ui::Node(face, "Icon", {0.5f, 0.5f}, {0, 0}, {diameter * 0.52f, diameter * 0.52f});
    Picture(picture, std::move(icon)).raycastTarget = false;
    if (!caption.empty()) {
        // Centred 22 below the button's bottom edge and 30 high, so a row of these needs 37 units
        // free beneath it.
        SceneObject& text = ui::Node(o, "Caption", {0.5f, 0}, {0, -22}, {diameter + 60, 30});
        Text& label = ui::Label(text, caption, 21, TextAnchor::MiddleCenter, ui::palette::Ink, true);
        label.wrap = false;
        label.outline = true;
        label.outlineColor = Color{0.05f, 0.08f, 0.18f, 0.8f};
    }
    return button;
}

// The shadow is a sibling of the card, not a child: hiding or moving the returned card alone
// leaves it behind. Modal avoids this by toggling the panel that holds both.
SceneObject& MenuKit::Card(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject& shadow = ui::Node(parent, name + "Shadow", anchor, position + Vec2{0, -10}, size + Vec2{8, 8});
    ui::Panel(shadow, Color{0, 0, 0, 0.35f}, 30).raycastTarget = false;
    SceneObject& card = ui::Node(parent, name, anchor, position, size);
    ui::Panel(card, Color::Hex(0x3a4f82), 28);
    // Four units smaller on each side, which leaves the card's lighter colour as a rim; the radius
    // drops by the same four, from 28 to 24, to keep the rim even round the corners.
    SceneObject& inner = ui::Node(card, "Inner", {0.5f, 0.5f}, {0, 0}, size - Vec2{8, 8});
    ui::Panel(inner, Color::Hex(0x1d2b4f), 24).raycastTarget = false;
    return card;
}

// Returns the full-size panel, not the card. Content belongs under its "Card" child, and
// activating the panel shows dimmer, shadow and card together.
SceneObject& MenuKit::Modal(SceneObject& parent, const std::string& name, const std::string& title, Vec2 cardSize) {
    SceneObject& panel = ui::Fill(parent, name);
    ui::Panel(panel, Color{0.02f, 0.04f, 0.1f, 0.72f});  // catches taps meant for the menu below
    SceneObject& card = Card(panel, "Card", {0.5f, 0.5f}, {0, 0}, cardSize);
    SceneObject& heading = ui::Node(card, "Title", {0.5f, 1}, {0, -52}, {cardSize.x - 120, 70});
    ui::Label(heading, title, 46, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    panel.SetActive(false);
    return panel;
}

Image& MenuKit::Picture(SceneObject& object, std::shared_ptr<Texture> texture) {
    Image& image = object.AddComponent<Image>();
    image.texture = std::move(texture);
    image.preserveAspect = true;
    return image;
}

// Centred 8 units in from the card's top right corner, so the 72-unit disc overhangs by 28. It
// closes nothing itself; `onClick` has to.
Button& MenuKit::CloseButton(SceneObject& card, const std::string& name, std::function<void()> onClick) {
    platform::Button& close =
        Button(card, name, "X", {1, 1}, {-8, -8}, {72, 72}, ui::palette::Stop, std::move(onClick));
    SceneObject& o = close.gameObject();
    o.GetComponent<Image>()->cornerRadius = 36;
    o.transform().Find("Face")->gameObject().GetComponent<Image>()->cornerRadius = 33;
    return close;
}

void MenuKit::Logo(SceneObject& parent, Vec2 anchor, Vec2 position, float scale) {
    SceneObject& glow = ui::Node(parent, "LogoGlow", anchor, position + Vec2{0, -10 * scale}, Vec2{760, 300} * scale);
    Picture(glow, MenuArt::Glow()).color = Color{0.05f, 0.1f, 0.25f, 0.55f};
    // The glow texture is square, so it must be allowed to stretch to fill the 760 x 300 area
    // behind the title.
    glow.GetComponent<Image>()->preserveAspect = false;
    glow.GetComponent<Image>()->raycastTarget = false;
    SceneObject& title = ui::Node(parent, "Logo", anchor, position + Vec2{0, 24 * scale}, Vec2{800, 150} * scale);
    Text& name = ui::Label(title, "BREVLO", 136 * scale, TextAnchor::MiddleCenter, ui::palette::Accent, true);
    name.outline = true;
    name.outlineColor = Color::Hex(0x6b3a00);
    name.outlineWidth = 5 * scale;
    name.shadowOffset = Vec2{0, -8} * scale;
    name.shadowColor = Color{0, 0, 0, 0.45f};
    name.wrap = false;
    SceneObject& line = ui::Node(parent, "Tagline", anchor, position + Vec2{0, -68 * scale}, Vec2{800, 50} * scale);
    Text& tagline = ui::Label(line, "CAR TRANSPORT TRUCK", 34 * scale, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    tagline.outline = true;
    tagline.outlineColor = Color{0.05f, 0.08f, 0.18f, 0.85f};
    tagline.outlineWidth = 3 * scale;
    tagline.wrap = false;
}

// Each call creates another canvas, ring and navigator, so one call per scene is enough.
MenuNavigator& MenuKit::Navigator(World& world) {
    SceneObject& canvas = ui::Canvas(world, "FocusCanvas", 100);
    SceneObject& ring = ui::Node(canvas, "focusRing", {0, 0}, {0, 0}, {10, 10});
    Image& image = ring.AddComponent<Image>();
    image.color = ui::palette::Accent;
    // The ring must not take the taps meant for the button it surrounds.
    image.raycastTarget = false;
    ring.SetActive(false);
    MenuNavigator& navigator = world.CreateObject("MenuNavigator").AddComponent<MenuNavigator>();
    navigator.focusRing = &ring;
    return navigator;
}

void MenuKit::Toast(SceneObject& canvas) {
    SceneObject& holder = ui::Fill(canvas, "Toast");
    SceneObject& panel = ui::Node(holder, "toastPanel", {0.5f, 0}, {0, 64}, {760, 64});
    ui::Panel(panel, Color{0.04f, 0.07f, 0.16f, 0.92f}, 32).raycastTarget = false;
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    SceneObject& text = ui::Fill(panel, "toastText");
    Text& label = ui::Label(text, "", 26, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    label.wrap = false;
    // Sits on the holder, which stays active while the panel beneath it is hidden.
    brevlo::Toast& toast = holder.AddComponent<brevlo::Toast>();
    toast.panel = &panel;
    toast.message = &label;
    toast.group = &group;
    panel.SetActive(false);
}

// The word is right-aligned so that it ends beside the dots at any size that fits: its box ends at
// x = 84 and the dots' box starts at 86. The dots are a separate sibling, so hiding the returned
// text does not hide them.
Text& MenuKit::LoadingWord(SceneObject& parent, float y, float fontSize) {
    const float height = fontSize + 16;
    SceneObject& word = ui::Node(parent, "Loading", {0.5f, 0}, {-16, y}, {200, height});
    Text& text = ui::Label(word, "LOADING", fontSize, TextAnchor::MiddleRight, ui::palette::Ink, true);
    SceneObject& dots = ui::Node(parent, "LoadingDots", {0.5f, 0}, {116, y}, {60, height});
    for (int i = 0; i < 3; ++i) {
        SceneObject& dot = ui::Node(dots, "Dot" + std::to_string(i), {0, 0.5f}, {8 + i * 18.0f, -fontSize * 0.28f}, {12, 12});
        ui::Panel(dot, ui::palette::Ink, 6).raycastTarget = false;
        if (i > 0) dot.SetActive(false);
    }
    dots.AddComponent<LoadingDots>();
    return text;
}

void MenuKit::Music(World& world) {
    // Music that survived from an earlier scene is kept, and no second source is made to play over
    // it.
    if (MenuMusic::ClaimSurviving(world)) return;
    SceneObject& o = world.CreateObject("BgSound");
    AudioSource& source = o.AddComponent<AudioSource>();
    source.clip = SoundSynth::Get(SoundSynth::kMusic);
    source.loop = true;
    source.volume = 1;
    source.channel = AudioChannel::Music;
    o.AddComponent<MenuMusic>();
}

}  // namespace brevlo
