#pragma once

namespace platform {
class Button;
class SceneObject;
}  // namespace platform

namespace brevlo {

class TovoPlexoAds;

// Binds a button's clicks to one operation of the store-links object registered now.
// RateUS and MoreGames differ only in the operation.
class StoreLinkButton {
public:
    using Operation = void (TovoPlexoAds::*)();
    // Returns the button found on the object (null: nothing bound).
    static platform::Button* Bind(platform::SceneObject& object, Operation operation);
};

}  // namespace brevlo
