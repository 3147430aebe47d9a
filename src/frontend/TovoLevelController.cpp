/*
 * Runs the level list from entry to scene load, with the chosen and unlocked levels kept in Prefs
 * rather than in fields. Start repairs those values, then uses them to remove locks and place the
 * list. OnClick stores the choice and sets two flags: pressed blocks further clicks and paging,
 * while isOk lets Update advance the progress bar. The bar runs on its own clock and does not
 * measure loading; the delayed LoadGamePlay reads the choice back from Prefs.
 */
#include "frontend/TovoLevelController.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/scene/World.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/CustomAnalytics.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

using namespace platform;

int TovoLevelController::PageOf(int level) {
    if (level <= 4) return 0;
    if (level <= 8) return 1;
    if (level <= 10) return 2;
    return 0;
}

std::string TovoLevelController::Percent(float filling) {
    // The cap matters because filling keeps growing: at 0.15 a second it passes 1 after about 6.7
    // s, while the load is set for 10 s. Below that the cast truncates, so 0.379 reads 37%.
    const int percent = filling >= 1 ? 100 : static_cast<int>(filling * 100);
    return std::to_string(percent) + "%";
}

const char* TovoLevelController::MissionName(int level) {
    static constexpr const char* kNames[] = {"Load the car",   "Work the lifter", "Load the car",  "Work the lifter",
                                             "Truck run",      "Unload the car",  "Unload the car", "Unload and load",
                                             "Truck delivery", "Final unload"};
    return level >= 1 && level <= 10 ? kNames[level - 1] : "";
}

void TovoLevelController::LightPageDot() {
    for (std::size_t i = 0; i < pageDots.size(); ++i)
        if (Image* dot = pageDots[i].Get())
            dot->color = static_cast<int>(i) == page_ ? Color::Hex(0xfca311) : Color{1, 1, 1, 0.35f};
}

void TovoLevelController::Start() {
    // A zero in either key becomes level 1, so the first level is open and the page and lock steps
    // below work from a real level.
    if (Prefs::GetInt(keys::LevelLock) == 0) Prefs::SetInt(keys::LevelLock, 1);
    if (Prefs::GetInt(keys::CurrentLevel) == 0) Prefs::SetInt(keys::CurrentLevel, 1);
    // A level may have been left paused, with time stopped and sound held.
    Time::SetTimeScale(1);
    AudioListener::SetPause(false);
    filling = 0;
    pressed = false;

    counter = PageOf(Prefs::GetInt(keys::CurrentLevel));
    // LevelLock is the highest open level, so a value of 3 hides locks 0 to 2. The size check
    // covers a stored value larger than the list.
    for (std::size_t i = 0; static_cast<int>(i) < Prefs::GetInt(keys::LevelLock) && i < locks.size(); ++i)
        if (SceneObject* lock = locks[i].Get()) lock->SetActive(false);
    // The list jumps to its page without a slide. If that page has no position, the list stays
    // where the scene put it.
    if (SceneObject* list = content.Get(); list && static_cast<std::size_t>(counter) < pos.size())
        if (RectTransform* rect = list->GetComponent<RectTransform>())
            rect->SetLocalPosition({pos[static_cast<std::size_t>(counter)].x, 0});
    page_ = counter;
    LightPageDot();
    PlayBtnAnim();
    CustomAnalytics::logLevelStarted("Select_Level", std::to_string(Prefs::GetInt(keys::CurrentLevel)));
}

void TovoLevelController::PlayBtnAnim() {
    delay = kFirstFlyInDelay;
    for (std::size_t i = 0; i < btnPos.size(); ++i) {
        SceneObject* button = i < levelBtns.size() ? levelBtns[i].Get() : nullptr;
        RectTransform* rest = btnPos[i].Get();
        // Only x and y come from the resting place; z is fixed at 1.
        if (button && rest) {
            const Vec2 at = rest->LocalPosition();
            Tween::Move(*button, {.target = {at.x, at.y, 1},
                                  .duration = kFlyInSeconds,
                                  .delay = delay,
                                  .local = true,
                                  .ease = Ease::OutElastic});
        }
        // The delay advances even when a button or its place is missing, so the others keep their
        // slots: 0.1 s, 0.5 s, 0.9 s and so on.
        delay += kFlyInStagger;
    }
}

void TovoLevelController::Update() {
    if (!isOk) return;
    filling += Time::deltaTime() * kFillPerSecond;
    if (Image* bar = inner.Get()) bar->SetFillAmount(filling);
    if (Text* label = loadText.Get()) label->text = Percent(filling);
}

void TovoLevelController::OnClick(int n) {
    // Start is what clears pressed, so the first accepted click is final for this visit. A locked
    // level is refused before anything changes.
    if (pressed || Prefs::GetInt(keys::LevelLock) < n) return;
    pressed = true;
    if (n >= 1 && static_cast<std::size_t>(n) <= levelBtns.size())
        if (SceneObject* button = levelBtns[static_cast<std::size_t>(n - 1)].Get())
            button->transform().SetLocalScale({1, 1, 1});
    // This must be stored before the delayed call runs, since LoadGamePlay takes no argument and
    // picks the scene from this key.
    Prefs::SetInt(keys::CurrentLevel, n);
    if (Text* title = levelTitle.Get()) title->text = "LEVEL " + std::to_string(n) + "  \u2022  " + MissionName(n);
    if (SceneObject* panel = loading.Get()) panel->SetActive(true);
    if (SceneObject* list = levelselection.Get()) list->SetActive(false);
    isOk = true;
    Invoke(&TovoLevelController::LoadGamePlay, kLoadDelaySeconds);
}

void TovoLevelController::LoadGamePlay() {
    const int level = Prefs::GetInt(keys::CurrentLevel);
    world().scenes().LoadSceneAsync(level == 1 || level == 3 ? "TovoVehicleSelection" : "TovoGamePlay");
}

void TovoLevelController::GotoMenu() {
    world().scenes().LoadScene("TovoMainMenu");
    CustomAnalytics::logLevelStarted("Level_Back", "");
}

void TovoLevelController::NextPage() { ShowPage(page_ + 1); }
void TovoLevelController::PreviousPage() { ShowPage(page_ - 1); }

void TovoLevelController::ShowPage(int page) {
    // The number of pages comes from pos, not from the level count; with no positions, paging does
    // nothing.
    const int last = static_cast<int>(pos.size()) - 1;
    if (pressed || last < 0) return;
    page = std::clamp(page, 0, last);
    // Clamping turns a step past either end into the current page, which stops here without
    // starting a tween.
    if (page == page_) return;
    page_ = page;
    LightPageDot();
    // Only x is animated; the zeros for y and z are ignored because both axes are switched off.
    if (SceneObject* list = content.Get())
        Tween::Move(*list, {.target = {pos[static_cast<std::size_t>(page)].x, 0, 0},
                            .duration = kPageSlideSeconds,
                            .local = true,
                            .ease = Ease::OutQuad,
                            .y = false,
                            .z = false});
}

}  // namespace brevlo
