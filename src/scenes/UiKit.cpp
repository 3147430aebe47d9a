/*
 * Builds UI objects for the scene builders by creating scene objects and attaching components.
 * Node and Fill make a child and its layout, while Panel and Label add a graphic to an object that
 * already exists. Button chains them: a Node with a Panel face, then a Fill child holding a Label
 * sized by CaptionSize.
 */
#include "scenes/UiKit.h"

#include <algorithm>

#include "platform/render/Font.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace brevlo::ui {

using namespace platform;

SceneObject& Canvas(World& world, const std::string& name, int sortingOrder) {
    SceneObject& o = world.CreateObject(name);
    // Qualified because this function's own name hides the component type here.
    o.AddComponent<platform::Canvas>().sortingOrder = sortingOrder;
    o.AddComponent<RectTransform>();
    return o;
}

SceneObject& Node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject& o = parent.world().CreateObject(name, &parent);
    o.AddComponent<RectTransform>().SetPoint(anchor, position, size);
    return o;
}

SceneObject& Fill(SceneObject& parent, const std::string& name) {
    SceneObject& o = parent.world().CreateObject(name, &parent);
    o.AddComponent<RectTransform>().SetFill();
    return o;
}

Image& Panel(SceneObject& object, Color color, float cornerRadius) {
    Image& image = object.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

Text& Label(SceneObject& object, const std::string& text, float fontSize, TextAnchor alignment, Color color,
            bool bold) {
    Text& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    label.bold = bold;
    // A caption lies over its button's face, so it must not catch the presses meant for the
    // button.
    label.raycastTarget = false;
    label.shadow = true;
    return label;
}

// Measures the caption at size 1 and scales from there, taking width to grow in step with size.
// Without the font, "SELECT" counts as 6 * 0.75 = 4.5 per unit, so 258 units of room allow about
// 57, which maxSize then caps.
float CaptionSize(const std::string& caption, float width, float maxSize, bool bold) {
    const std::shared_ptr<platform::Font> font = platform::Font::Get(bold);
    // Without the font (a broken install, logged where it failed) a bold capital is
    // about 0.75 of the size wide.
    const float perUnit = font ? font->MeasureWidth(caption, 1.0f) : 0.75f * static_cast<float>(caption.size());
    // An empty caption measures zero; this avoids dividing by it.
    if (perUnit <= 0) return maxSize;
    return std::min(maxSize, width / perUnit);
}

platform::Button& Button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                         Vec2 position, Vec2 size, Color color, std::function<void()> onClick) {
    SceneObject& o = Node(parent, name, anchor, position, size);
    Panel(o, color, size.y * 0.3f);
    platform::Button& button = o.AddComponent<platform::Button>();
    // Calling an empty std::function throws, so none is registered.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // Without a caption there is no "Text" child to find later.
    if (!caption.empty()) {
        SceneObject& text = Fill(o, "Text");
        // One line, clear of the rounded ends.
        const float room = size.x - 2 * std::max(14.0f, size.y * 0.25f);
        Text& label = Label(text, caption, CaptionSize(caption, room, size.y * 0.42f), TextAnchor::MiddleCenter,
                            palette::Ink, true);
        label.wrap = false;
    }
    return button;
}

}  // namespace brevlo::ui
