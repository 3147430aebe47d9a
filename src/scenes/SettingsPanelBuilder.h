#pragma once

#include <functional>

namespace platform {
class SceneObject;
}

namespace brevlo {

// The settings panel as a modal card, for the main menu and the pause panel. `close`
// runs when its close button is pressed; the panel starts hidden. Returns the panel.
class SettingsPanelBuilder {
public:
    static platform::SceneObject& Build(platform::SceneObject& canvas, std::function<void()> close);
};

}  // namespace brevlo
