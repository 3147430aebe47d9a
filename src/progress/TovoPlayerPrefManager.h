#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace brevlo {

// Fronts the wallet keys ("Coins", "Diamonds", "Gems"). A scene component that
// registers itself; a later duplicate removes its own object.
class TovoPlayerPrefManager : public platform::Component {
public:
    static TovoPlayerPrefManager* Instance();

    void Awake() override;
    void Start() override;

    void SetGameCoins(int coins);
    void SetGameDiamonds(int diamond);
    void SetGameGems(int Gems);
    void SetGameReward(int coins, int diamond, int Gems);
    int GetGameCoins() const;
    int GetGameDiamonds() const;
    int GetGameGems() const;

    static platform::Ref<TovoPlayerPrefManager> _instance;

private:
    // The bare instance of a failed look-up: belongs to no scene object.
    static std::unique_ptr<TovoPlayerPrefManager> detached_;
};

}  // namespace brevlo
