#pragma once

#include <functional>
#include <string>

#include "platform/scene/Ref.h"

namespace platform {
class World;
class SceneObject;
class Slider;
class Text;
class Image;
class SteeringWheel;
}  // namespace platform

namespace brevlo {

// The gameplay scene's HUD and panels, named as the level director and the scenarios
// expect. Buttons carry the name of the operation they call; `bind` turns an operation
// name into the call (the director's, once it exists).
struct GamePlayHud {
    using Binder = std::function<std::function<void()>(const std::string& operation)>;

    platform::Ref<platform::SceneObject> canvas;
    platform::Ref<platform::SceneObject> controlBt;   // "Gas", "Brake", "Right", "Left", "ChangeCameraButton", "Respawn"
    platform::Ref<platform::SceneObject> map;         // minimap root, with its Minimap component
    platform::Ref<platform::SceneObject> lifterSlider;
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::SceneObject> carSwitchButton;
    platform::Ref<platform::SceneObject> pause;
    platform::Ref<platform::SceneObject> Timebg;
    platform::Ref<platform::Text> timerText;
    platform::Ref<platform::SceneObject> parkingBar;
    platform::Ref<platform::SceneObject> parkingInner;  // grows by x scale
    platform::Ref<platform::SceneObject> Caminfo;
    platform::Ref<platform::SceneObject> heliUI;
    platform::Ref<platform::SceneObject> touchPad;
    platform::Ref<platform::SceneObject> storyPanel;
    platform::Ref<platform::SceneObject> storyPanel1;
    platform::Ref<platform::Text> storyText;   // typed mission text of storyPanel
    platform::Ref<platform::Text> storyText1;  // and of storyPanel1
    platform::Ref<platform::SceneObject> pausePanel;
    platform::Ref<platform::SceneObject> gameOverPanel;
    platform::Ref<platform::SceneObject> timeOverPanel;
    platform::Ref<platform::SceneObject> levelCompletePanel;
    platform::Ref<platform::SceneObject> gameCompletePanel;
    platform::Ref<platform::Text> failReason;  // why the level was lost, on gameOverPanel
    platform::Ref<platform::SceneObject> lastPicture;
    platform::Ref<platform::SteeringWheel> steeringWheel;  // under controlBt, "SteeringWheel"  // a RawImage under the cards

    static GamePlayHud Build(platform::World& world, const Binder& bind);
};

}  // namespace brevlo
