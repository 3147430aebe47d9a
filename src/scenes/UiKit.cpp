#include "scenes/UiKit.h"

#include <algorithm>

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
    label.raycastTarget = false;
    label.shadow = true;
    return label;
}

platform::Button& Button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                         Vec2 position, Vec2 size, Color color, std::function<void()> onClick) {
    SceneObject& o = Node(parent, name, anchor, position, size);
    Panel(o, color, size.y * 0.3f);
    platform::Button& button = o.AddComponent<platform::Button>();
    if (onClick) button.onClick.AddListener(std::move(onClick));
    if (!caption.empty()) {
        SceneObject& text = Fill(o, "Text");
        // Sized to the caption so that a long word stays on one line.
        const float fit = size.x * 1.6f / std::max<float>(3.0f, static_cast<float>(caption.size()));
        Text& label = Label(text, caption, std::min(size.y * 0.42f, fit), TextAnchor::MiddleCenter, palette::Ink, true);
        label.wrap = false;
    }
    return button;
}

}  // namespace brevlo::ui
