#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class World;
class Text;
class CanvasGroup;
}  // namespace platform

namespace brevlo {

// A short message at the bottom of a menu that fades in, stays a moment and fades away
// by itself. It stands on its own object, kept active, with its panel as a child, so a
// message arriving while one shows simply replaces it. Runs in real time: a paused
// level may show one too.
class Toast : public platform::Component {
public:
    static constexpr std::string_view kNoStoreApp = "No store app on this device can open that page";
    static constexpr std::string_view kShareCopied = "Share text copied - paste it to a friend!";
    static constexpr float kShownSeconds = 2.4f;
    static constexpr float kFadeSeconds = 0.25f;

    platform::Ref<platform::SceneObject> panel;  // shown while a message is up
    platform::Ref<platform::Text> message;
    platform::Ref<platform::CanvasGroup> group;  // on the panel; faded in and out

    void Show(std::string_view text);
    // Shows the text on the scene's toast, if it has one.
    static void Tell(platform::World& world, std::string_view text);
    // Hands a store or web address to the system; when nothing on this device opens it
    // (a desktop without a store app), the player is told so. True when it opened.
    static bool OpenAddress(platform::World& world, std::string_view url);
    void Update() override;

    bool isShowing() const { return left_ > 0; }

private:
    float left_ = 0;  // real seconds until the message is gone
};

}  // namespace brevlo
