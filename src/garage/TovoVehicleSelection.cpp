/*
 * Runs the car carousel, the timed unlocking, the select-and-load sequence and the look tabs, with
 * the lasting state kept in Prefs. Start seeds the store before taking counter from it; from then
 * on counter picks the car, camera preset, lock overlay and per-car keys that the other methods
 * work on. Car numbers in the store are one higher than counter. Lock state is read from the store
 * on demand, so an unlock counts from the next query. A successful Select leads through two Invoke
 * steps to the level scene, while Update fills the loading bar.
 */
#include "garage/TovoVehicleSelection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "garage/CarModels.h"
#include "garage/FreeLookRig.h"
#include "garage/LookApplier.h"
#include "garage/TovoVehicleData.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/BinaryDate.h"
#include "progress/CustomAnalytics.h"
#include "progress/Manager.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

using namespace platform;

namespace {

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (SceneObject* o = object.Get()) o->SetActive(shown);
}

// Reads the object's own switch, not its parents'; an empty Ref counts as hidden.
bool IsShown(const Ref<SceneObject>& object) {
    const SceneObject* o = object.Get();
    return o && o->activeSelf();
}

// A stored count read into 1..5; a value outside is logged once per run and value, so
// a store edited by hand never sends the garage past its five cars.
int StoredCarValue(std::string_view key) {
    const int stored = Prefs::GetInt(key);
    // Tested before the clamp, so a key that is still unseeded reads 1 without an error line.
    if (keys::NeverWritten(key, stored)) return 1;  // the set-up seeds it
    const int value = std::clamp(stored, 1, TovoVehicleSelection::kCars);
    // A stored 9 is read as 5 and logged; the store itself keeps the 9.
    if (value != stored) {
        static std::vector<std::string> reported;
        std::string line = "TovoVehicleSelection: " + std::string(key) + " holds " + std::to_string(stored) +
                           ", read as " + std::to_string(value);
        if (std::find(reported.begin(), reported.end(), line) == reported.end()) {
            Log::Error(line);
            reported.push_back(std::move(line));
        }
    }
    return value;
}

// Drops w and converts nothing: the presets hold Euler degrees in x, y and z.
Vec3 Euler(const Vec4& quaternionTyped) { return {quaternionTyped.x, quaternionTyped.y, quaternionTyped.z}; }

// Gives null for an index outside the list, so callers can skip a car or preset the scene did not
// fill in. The pointer refers into the list and must not outlive a change to it.
template <class T>
const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

int TovoVehicleSelection::StoredUnlockCount() { return StoredCarValue(keys::CarLock); }
int TovoVehicleSelection::StoredCurrentCar() { return StoredCarValue(keys::CurrentCar); }

// Truncates the hours left and adds one: 23.5 elapsed leaves 0.5, which truncates to 0 and reads
// "1 hour."; 22.5 leaves 1.5 and reads "2 hours." CheckForUnlock calls this only while time is
// left.
std::string TovoVehicleSelection::WaitingText(double elapsedHours) {
    const double left = kUnlockHours - elapsedHours;
    const auto whole = static_cast<long long>(std::trunc(left));
    return "This will be unlock after " + std::to_string(whole + 1) + (whole == 0 ? " hour." : " hours.");
}

// Saves the present moment as the start of the next wait and returns it, so a caller can use the
// same instant as lastTime.
Ticks TovoVehicleSelection::RestartUnlockClock() {
    currentTime = WallClock::Current().NowUtc();
    Prefs::SetString(keys::SavedTime, BinaryDate::EncodeUtc(currentTime));
    return currentTime;
}

void TovoVehicleSelection::Start() {
    vehicleData = TovoVehicleData::Find(world());
    // A stored 0 becomes 1 here, ahead of the reads below that expect a car number from 1 to 5.
    if (Prefs::GetInt(keys::CurrentCar) == 0) Prefs::SetInt(keys::CurrentCar, 1);
    if (Prefs::GetInt(keys::CarLock) == 0) Prefs::SetInt(keys::CarLock, 1);
    // SaveIt marks that the clock has been started once. Without it, every visit to the garage
    // would begin the 24 hours again.
    if (Prefs::GetInt(keys::SaveIt) == 0) {
        Prefs::SetInt(keys::SaveIt, 1);
        RestartUnlockClock();
    }
    counter = StoredCurrentCar() - 1;

    // The level may have been left paused, or with its sound held.
    Time::SetTimeScale(1);
    AudioListener::SetPause(false);

    for (int i = 0; i < static_cast<int>(cars.size()); ++i) {
        if (i == counter) {
            SetShown(cars[static_cast<size_t>(i)], true);
            ShowLockOverlay();
        } else {
            SetShown(cars[static_cast<size_t>(i)], false);
        }
    }
    FlyToCar();
    Log::Info("value is:" + std::to_string(counter));
    // With CarLock at 5 nothing is left to unlock, so the clock is not consulted.
    if (StoredUnlockCount() <= kCars - 1) CheckForUnlock();
    CustomAnalytics::logLevelStarted("Player", std::to_string(StoredCurrentCar()));
}

// With CarLock at 2, indices 0 and 1 are open and 2 to 4 are locked.
bool TovoVehicleSelection::ShownCarLocked() const { return counter >= StoredUnlockCount(); }

void TovoVehicleSelection::ShowLockOverlay() { SetShown(carLock, ShownCarLocked()); }

SceneObject* TovoVehicleSelection::ShownCar() const {
    const Ref<SceneObject>* car = At(cars, counter);
    return car ? car->Get() : nullptr;
}

// Position and turn are looked up separately, so a car with only one of the two presets still gets
// that part of the flight.
void TovoVehicleSelection::FlyToCar() {
    SceneObject* camera = mCam.Get();
    if (!camera) return;
    if (const Vec3* at = At(pos, counter))
        Tween::Move(*camera, {.target = *at, .duration = kCameraFlightSeconds, .local = true});
    if (const Vec4* turn = At(rot, counter))
        Tween::Rotate(*camera, {.target = Euler(*turn), .duration = kCameraFlightSeconds, .local = true});
}

// Compares the saved start with now and either opens the next car or explains the wait. Start and
// a Select press on a locked car both come here.
void TovoVehicleSelection::CheckForUnlock() {
    tempSt = Prefs::GetString(keys::SavedTime);
    const WallClock& clock = WallClock::Current();
    if (std::optional<Ticks> saved = BinaryDate::DecodeUtc(tempSt, clock)) {
        lastTime = *saved;
    } else {
        Log::Error("TovoVehicleSelection: SavedTime \"" + tempSt +
                   "\" is not a stored date; the unlock clock starts again from now");
        // After a restart the elapsed time is close to zero, so an unreadable date costs a full
        // wait and never grants a car.
        lastTime = RestartUnlockClock();
    }
    // Both instants are UTC, so a daylight-saving change in between moves nothing.
    currentTime = clock.NowUtc();
    // The subtraction is done in ticks and only the difference becomes fractional hours, so part
    // hours count.
    const double elapsedHours = static_cast<double>(currentTime - lastTime) / static_cast<double>(kTicksPerHour);

    const int unlocked = StoredUnlockCount();
    if (elapsedHours >= kUnlockHours) {
        // One car per check, however many days went by.
        Prefs::SetInt(keys::CarLock, std::min(unlocked + 1, kCars));
        // Time beyond the 24 hours is not carried over: after 50 hours one car opens and the next
        // wait starts from zero.
        RestartUnlockClock();
        // The overlay follows the shown car: a car further on stays locked.
        ShowLockOverlay();
        SetShown(Ind, false);
        SetShown(congrats, true);
        if (SceneObject* sound = world().Find("UnlockSound"))
            if (AudioSource* source = sound->GetComponent<AudioSource>()) source->Play();
        return;
    }
    // Only the first locked car has a running clock. With CarLock at 2, index 2 shows the hours
    // left, while 3 and 4 are told to wait for the previous car.
    if (Text* text = indText.Get())
        text->text = counter == unlocked ? WaitingText(elapsedHours) : std::string(kWaitForPrevious);
    SetShown(congrats, false);
    // Relies on the overlay being up to date, which is why Start and ShowCar refresh it before a
    // check can run.
    if (IsShown(carLock)) SetShown(Ind, true);
}

// The old car must be hidden before counter changes, because ShownCar looks it up through counter.
// The overlay and the camera flight follow the new value.
void TovoVehicleSelection::ShowCar(int index) {
    SetShown(Ind, false);
    if (SceneObject* car = ShownCar()) car->SetActive(false);
    counter = index;
    if (SceneObject* car = ShownCar()) car->SetActive(true);
    ShowLockOverlay();
    FlyToCar();
}

// Wraps round at both ends: right from index 4 goes to 0, left from 0 goes to 4.
void TovoVehicleSelection::RightButton() { ShowCar(counter + 1 > kCars - 1 ? 0 : counter + 1); }
void TovoVehicleSelection::LeftButton() { ShowCar(counter - 1 < 0 ? kCars - 1 : counter - 1); }

void TovoVehicleSelection::SelectButton() {
    if (selected_) return;  // the buttons are gone; a second call would load twice
    // A press that unlocks the car does not also select it; driving it takes another press.
    if (ShownCarLocked()) {
        CheckForUnlock();
        return;
    }
    // Set only past the lock test, so a press on a locked car does not use up the selection.
    selected_ = true;
    Prefs::SetInt(keys::CurrentCar, counter + 1);
    // A car without a "RotateCam" child gets no shot, but the timed steps still run.
    if (SceneObject* car = ShownCar())
        if (Transform* shot = car->transform().Find("RotateCam")) shot->gameObject().SetActive(true);
    for (const Ref<SceneObject>& button : allButtons) SetShown(button, false);
    SetShown(content, false);
    Invoke(&TovoVehicleSelection::LoadScene, kSelectShotSeconds);
}

void TovoVehicleSelection::LoadScene() {
    SetShown(loading, true);
    isOk = true;
    Invoke(&TovoVehicleSelection::LoadGamePlay, kLoadingSeconds);
}

void TovoVehicleSelection::LoadGamePlay() { world().scenes().LoadSceneAsync("TovoGamePlay"); }

void TovoVehicleSelection::Update() {
    if (!isOk) return;
    // At 0.15 per second the bar is full after about 6.7 s, before LoadGamePlay runs at 10 s.
    filling += Time::deltaTime() * kFillPerSecond;
    if (Image* bar = inner.Get()) bar->SetFillAmount(filling);
    // The percentage is cut down, not rounded: 0.999 shows 99%, and 100% appears only once filling
    // reaches 1.
    if (Text* text = loadText.Get())
        text->text = std::to_string(filling >= 1 ? 100 : static_cast<int>(filling * 100)) + "%";
}

void TovoVehicleSelection::GotoMenu() {
    world().scenes().LoadScene("TovoLevelSelection");
    CustomAnalytics::logLevelStarted("Player_Back", "");
}

// --- the tabs -----------------------------------------------------------------------

void TovoVehicleSelection::OpenTab(Tab tab) {
    if (SceneObject* rig = freeLook.Get())
        if (FreeLookRig* look = rig->GetComponent<FreeLookRig>()) look->SetEnabled(false);

    const bool tyres = tab == Tab::Tyres;
    Manager& session = Manager::Instance();
    // Stickers count as paint here: only the Tyres tab sets the tyre flags.
    session.fromTyre = session.fromTyreRot = tyres;
    session.fromPaint = session.fromPaintRot = !tyres;

    // Holds the address of the chosen member, so the loop below can tell the opening panel from
    // the other two by comparing pointers.
    const Ref<SceneObject>* own = &paintData;
    float ownY = kPaintPanelY;
    if (tab == Tab::Tyres) {
        own = &tyresData;
        ownY = kTyresPanelY;
    } else if (tab == Tab::Stickers) {
        own = &stickersData;
        ownY = kStickersPanelY;
    }
    const TweenSettings away{.target = {0, kPanelAwayY, 0}, .duration = kPanelAwaySeconds, .x = false, .z = false};
    for (const Ref<SceneObject>* panel : {&paintData, &tyresData, &stickersData})
        if (panel != own)
            if (SceneObject* o = panel->Get()) Tween::Move(*o, away);
    if (SceneObject* o = own->Get())
        Tween::Move(*o, {.target = {0, ownY, 0}, .duration = kPanelInSeconds, .x = false, .z = false});

    // Indexes the rotation presets only; the positions below use entry 0 for every tab.
    const size_t view = tyres ? 1 : 0;
    // A missing object or preset leaves that part where it is.
    const auto swing = [](SceneObject* object, const Vec3* to, const Vec4* turn, bool local) {
        if (!object) return;
        if (to) Tween::Move(*object, {.target = *to, .duration = kRigSwingSeconds, .local = local});
        if (turn) Tween::Rotate(*object, {.target = Euler(*turn), .duration = kRigSwingSeconds, .local = local});
    };
    // The Tyres view swings the rig in world space, the others in its parent's.
    swing(freeLook.Get(), At(freeLookPos, 0), At(freeLookRot, static_cast<int>(view)), !tyres);
    swing(pivot.Get(), At(pivotPos, 0), At(pivotRot, static_cast<int>(view)), true);
}

void TovoVehicleSelection::PaintButton() { OpenTab(Tab::Paint); }
void TovoVehicleSelection::TyresButton() { OpenTab(Tab::Tyres); }
void TovoVehicleSelection::StickersButton() { OpenTab(Tab::Stickers); }

// --- the choices --------------------------------------------------------------------

namespace {

// Stores a look choice of the shown car and repaints it from its keys: the shared
// materials show the change at once on every model of that car.
template <class T>
void StoreAndPaint(TovoVehicleData* data, const std::vector<T>& list, std::string_view prefix, int car, int n) {
    const std::string key = keys::PerCarKey(prefix, car);
    // A choice outside the list is neither stored nor painted, so the previous look stays.
    if (n < 0 || static_cast<size_t>(n) >= list.size()) {
        Log::Error("TovoVehicleSelection: choice " + std::to_string(n) + " for " + key + " is not in the list of " +
                   std::to_string(list.size()));
        return;
    }
    // Saved counted from 1, so n = 2 is stored as 3. The write comes first because the repaint
    // reads the keys.
    Prefs::SetInt(key, n + 1);
    if (data) LookApplier::Paint(*data, data->carMats, data->tyreMats, car, LookApplier::CarKeys(car));
}

}  // namespace

// A locked car ignores the choice silently. The catalogue is tested before its list is touched, as
// in the two methods below.
void TovoVehicleSelection::PaintCar(int n) {
    TovoVehicleData* data = vehicleData.Get();
    if (!ShownCarLocked() && data) StoreAndPaint(data, data->carColors, keys::CarColor, counter + 1, n);
}

void TovoVehicleSelection::ChangeTyres(int n) {
    TovoVehicleData* data = vehicleData.Get();
    if (!ShownCarLocked() && data) StoreAndPaint(data, data->tyreTextures, keys::Tyre, counter + 1, n);
}

void TovoVehicleSelection::TyresColor(int n) {
    TovoVehicleData* data = vehicleData.Get();
    if (!ShownCarLocked() && data) StoreAndPaint(data, data->tyreColors, keys::TyreColor, counter + 1, n);
}

void TovoVehicleSelection::ChangeStickers(int n) {
    if (ShownCarLocked()) return;
    SceneObject* car = ShownCar();
    Transform* slots = car ? LookApplier::StickerSlots(*car) : nullptr;
    if (!slots) return;
    // Bounded by both counts, so children beyond the sticker slots are left alone. Slots other
    // than n are switched off, leaving one sticker at most.
    for (int i = 0; i < CarModels::kStickerSlots && i < slots->childCount(); ++i) {
        const bool chosen = i == n;
        slots->GetChild(i)->gameObject().SetActive(chosen);
        if (chosen) Prefs::SetInt(keys::PerCarKey(keys::CurrentSticker, counter + 1), n + 1);
    }
}

void TovoVehicleSelection::StickerColor(int n) {
    if (ShownCarLocked()) return;
    // The sticker sprites read this key every frame; nothing else to do here.
    TovoVehicleData* data = vehicleData.Get();
    // Without a catalogue the count is 0, so every choice is refused and logged.
    const size_t colours = data ? data->stickerColors.size() : 0;
    if (n < 0 || static_cast<size_t>(n) >= colours) {
        Log::Error("TovoVehicleSelection: sticker colour " + std::to_string(n) + " is not in the list");
        return;
    }
    Prefs::SetInt(keys::PerCarKey(keys::StickerColor, counter + 1), n + 1);
}

}  // namespace brevlo
