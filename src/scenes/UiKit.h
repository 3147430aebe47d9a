#pragma once

#include <functional>
#include <string>

#include "platform/math/Math.h"
#include "platform/ui/TextAnchor.h"

namespace platform {
class SceneObject;
class World;
class Image;
class Text;
class Button;
}  // namespace platform

// Small helpers that scene builders use to lay out UI in canvas units (1280x720,
// origin bottom-left). Each returns the object it made; positions are the pivot's
// offset from the anchor.
namespace brevlo::ui {

// The game's palette, so every screen reads as one game.
namespace palette {
inline constexpr platform::Color Night = platform::Color::Hex(0x14213d);
inline constexpr platform::Color Panel = platform::Color::Hex(0x1d2b4f, 0.94f);
inline constexpr platform::Color Accent = platform::Color::Hex(0xfca311);
inline constexpr platform::Color Go = platform::Color::Hex(0x2a9d8f);
inline constexpr platform::Color Stop = platform::Color::Hex(0xe63946);
inline constexpr platform::Color Ink = platform::Color::Hex(0xf1f1f1);
inline constexpr platform::Color Muted = platform::Color::Hex(0xa8b2c8);
}  // namespace palette

platform::SceneObject& Canvas(platform::World& world, const std::string& name, int sortingOrder = 0);

// A child laid out at an anchor of its parent.
platform::SceneObject& Node(platform::SceneObject& parent, const std::string& name, platform::Vec2 anchor,
                            platform::Vec2 position, platform::Vec2 size);
// A child stretched over its whole parent.
platform::SceneObject& Fill(platform::SceneObject& parent, const std::string& name);

platform::Image& Panel(platform::SceneObject& object, platform::Color color, float cornerRadius = 0);
platform::Text& Label(platform::SceneObject& object, const std::string& text, float fontSize,
                      platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                      platform::Color color = palette::Ink, bool bold = false);
// The largest font size, up to `maxSize`, at which a one-line caption is no wider than
// `width` canvas units (measured with the UI font, bold or regular).
float CaptionSize(const std::string& caption, float width, float maxSize, bool bold = true);
// A rounded button with a centred caption child named "Text", sized to fit inside it.
platform::Button& Button(platform::SceneObject& parent, const std::string& name, const std::string& caption,
                         platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size,
                         platform::Color color, std::function<void()> onClick);

}  // namespace brevlo::ui
