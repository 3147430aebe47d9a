#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Text;
}

namespace brevlo {

// The story panel's typewriter: types the current level's mission text into `thisText`,
// one character every 0.07 s of game time after a 1 s pause, with the "TypingSound"
// object's audio source playing while it types. Game time, so a paused game pauses it.
class TextReading : public platform::Component {
public:
    static constexpr int kLevelCount = 10;
    static constexpr float kStartDelaySeconds = 1.0f;
    static constexpr float kCharacterSeconds = 0.07f;
    static constexpr std::string_view kTypingSoundName = "TypingSound";

    // Entry 0 is level 1; levels 1 and 3, 2 and 4, 6 and 7 share their texts.
    static constexpr std::array<std::string_view, kLevelCount> kMissionTexts = {
        "Drive and load car into the lifter.Drive In your Lane. Watch for traffic Cars don't drive harsh",
        "Move The Lifter by sliding green button up/down. Rotate lifter machine to move car to green box.",
        "Drive and load car into the lifter.Drive In your Lane. Watch for traffic Cars don't drive harsh",
        "Move The Lifter by sliding green button up/down. Rotate lifter machine to move car to green box.",
        "Take lifter truck to other destination.",
        "Unload vehicle from lifter",
        "Unload vehicle from lifter",
        "Unload vehicle and load into the truck.",
        "Drive truck to the destination.",
        "Unload vehicle from the truck.",
    };

    std::vector<std::string> text{kMissionTexts.begin(), kMissionTexts.end()};
    // Appended to, never cleared: the scene hands it over empty.
    platform::Ref<platform::Text> thisText;
    // "CurrentLevel" - 1; a value outside 0..9 types nothing.
    int n = 0;

    void Start() override;

private:
    platform::Sequence TypeText();
};

}  // namespace brevlo
