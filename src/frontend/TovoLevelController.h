#pragma once

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace brevlo {

// The level selection: on entry the level buttons fly into place one after another, the
// locks of unlocked levels come off and the list opens on the page of the last chosen
// level. Choosing an unlocked level stores it, swaps the list for the loading panel and
// ten seconds later loads the garage (levels 1 and 3) or the level itself.
class TovoLevelController : public platform::Component {
public:
    static constexpr float kFillPerSecond = 0.15f;
    static constexpr float kLoadDelaySeconds = 10.0f;
    static constexpr float kFirstFlyInDelay = 0.1f;
    static constexpr float kFlyInStagger = 0.4f;
    static constexpr float kFlyInSeconds = 1.0f;
    static constexpr int kLevelsPerPage = 4;
    static constexpr float kPageSlideSeconds = 0.45f;

    std::vector<platform::Ref<platform::SceneObject>> levelBtns;  // entry 0 is level 1
    std::vector<platform::Ref<platform::SceneObject>> locks;
    std::vector<platform::Ref<platform::RectTransform>> btnPos;  // resting places
    platform::Ref<platform::SceneObject> loading;
    platform::Ref<platform::SceneObject> content;
    platform::Ref<platform::SceneObject> levelselection;
    platform::Ref<platform::Text> loadText;
    platform::Ref<platform::Image> inner;
    bool pressed = false;
    bool isOk = false;
    std::vector<platform::Vec2> pos;  // page positions of content; only x is used
    float filling = 0;
    float delay = 0;
    int counter = 0;  // the page shown on entry
    // One dot per page under the list, lit for the page shown; may stay empty.
    std::vector<platform::Ref<platform::Image>> pageDots;
    // The loading panel's heading, "LEVEL 3 - Load the car", set on a click; may stay empty.
    platform::Ref<platform::Text> levelTitle;

    void Start() override;
    void Update() override;

    void PlayBtnAnim();
    void OnClick(int n);
    void LoadGamePlay();
    void GotoMenu();

    // The page arrows: slide the list one page on, within the pages there are.
    void NextPage();
    void PreviousPage();
    int page() const { return page_; }

    // The page holding a level: 1-4 page 0, 5-8 page 1, 9-10 page 2, anything else 0.
    static int PageOf(int level);
    // "37%": truncated toward zero, never above 100.
    static std::string Percent(float filling);
    // What the player does in a level, for its card and the loading panel.
    static const char* MissionName(int level);

private:
    void ShowPage(int page);
    void LightPageDot();

    int page_ = 0;
};

}  // namespace brevlo
