#include "progress/TovoPlayerPrefManager.h"

#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

platform::Ref<TovoPlayerPrefManager> TovoPlayerPrefManager::_instance;
std::unique_ptr<TovoPlayerPrefManager> TovoPlayerPrefManager::detached_;

namespace {
// Balances add with 32-bit wrap-around, as a stored int would, rather than overflowing.
void AddTo(std::string_view key, int amount) {
    const auto sum = static_cast<uint32_t>(platform::Prefs::GetInt(key)) + static_cast<uint32_t>(amount);
    platform::Prefs::SetInt(key, static_cast<int32_t>(sum));
}
}  // namespace

void TovoPlayerPrefManager::Awake() {
    TovoPlayerPrefManager* current = _instance.Get();
    if (!current) {
        _instance = this;
    } else if (current != this) {
        world().Destroy(gameObject());
    }
}

void TovoPlayerPrefManager::Start() { platform::Log::Info("initialized PlayerPrefManager"); }

TovoPlayerPrefManager* TovoPlayerPrefManager::Instance() {
    if (TovoPlayerPrefManager* current = _instance.Get()) return current;
    if (detached_) return detached_.get();
    platform::World* world = platform::World::CurrentOrNull();
    if (!world) {
        // Nowhere to look: say why, and hand out a bare instance of no scene object (the
        // wallet lives in the store, so it works all the same).
        platform::Log::Info("no world is running");
        detached_ = std::make_unique<TovoPlayerPrefManager>();
        return detached_.get();
    }
    if (TovoPlayerPrefManager* found = world->FindObjectOfType<TovoPlayerPrefManager>()) _instance = found;
    return _instance.Get();
}

void TovoPlayerPrefManager::SetGameCoins(int coins) { AddTo(keys::Coins, coins); }
void TovoPlayerPrefManager::SetGameDiamonds(int diamond) { AddTo(keys::Diamonds, diamond); }
void TovoPlayerPrefManager::SetGameGems(int Gems) { AddTo(keys::Gems, Gems); }

void TovoPlayerPrefManager::SetGameReward(int coins, int diamond, int Gems) {
    SetGameCoins(coins);
    SetGameDiamonds(diamond);
    SetGameGems(Gems);
}

int TovoPlayerPrefManager::GetGameCoins() const { return platform::Prefs::GetInt(keys::Coins); }
int TovoPlayerPrefManager::GetGameDiamonds() const { return platform::Prefs::GetInt(keys::Diamonds); }
int TovoPlayerPrefManager::GetGameGems() const { return platform::Prefs::GetInt(keys::Gems); }

}  // namespace brevlo
