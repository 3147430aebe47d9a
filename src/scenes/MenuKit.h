#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/math/Math.h"

namespace platform {
class Button;
class Image;
class SceneObject;
class Texture;
class Text;
class World;
}  // namespace platform

namespace brevlo {

class MenuNavigator;

// The front end's building blocks on top of UiKit, so the splash, the menus, the level
// cards and the panels share one look: chunky buttons with a darker lower edge, navy
// cards with a soft drop shadow, gold titles.
class MenuKit {
public:
    // A button whose face sits on a darker base, like a key that can be pressed in. The
    // object carries the button and the base picture; "Face" and "Text" are children.
    static platform::Button& Button(platform::SceneObject& parent, const std::string& name, const std::string& caption,
                                    platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size,
                                    platform::Color color, std::function<void()> onClick);
    // A round button with a picture and a small caption under it.
    static platform::Button& IconButton(platform::SceneObject& parent, const std::string& name,
                                        const std::string& caption, std::shared_ptr<platform::Texture> icon,
                                        platform::Vec2 anchor, platform::Vec2 position, float diameter,
                                        platform::Color color, std::function<void()> onClick);
    // A modal panel: a full-screen dim that catches stray taps, and a card in the middle
    // with a gold title. Returns the panel (the dim); the card is its child "Card".
    static platform::SceneObject& Modal(platform::SceneObject& parent, const std::string& name,
                                        const std::string& title, platform::Vec2 cardSize);
    // A navy card with a shadow and a light rim.
    static platform::SceneObject& Card(platform::SceneObject& parent, const std::string& name, platform::Vec2 anchor,
                                       platform::Vec2 position, platform::Vec2 size);
    static platform::Image& Picture(platform::SceneObject& object, std::shared_ptr<platform::Texture> texture);
    // The round close button in a card's top-right corner.
    static platform::Button& CloseButton(platform::SceneObject& card, const std::string& name,
                                         std::function<void()> onClick);
    // The game's name and line, for the splash and the menu.
    static void Logo(platform::SceneObject& parent, platform::Vec2 anchor, platform::Vec2 position, float scale);
    // A canvas above every screen for the keyboard focus ring, and the navigator that moves it.
    static MenuNavigator& Navigator(platform::World& world);
    // A toast at the bottom of the screen (see Toast).
    static void Toast(platform::SceneObject& canvas);
    // "LOADING" with three dots that come one by one after it (LoadingDots), centred
    // across `parent` with its baseline band at height y from the bottom. Returns the word.
    static platform::Text& LoadingWord(platform::SceneObject& parent, float y, float fontSize);
    // The menus' background music, "BgSound": one track that plays on across the
    // front-end scenes rather than starting over in each (see MenuMusic).
    static void Music(platform::World& world);
};

}  // namespace brevlo
