#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/services/WallClock.h"

namespace platform {
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace brevlo {

class TovoVehicleData;

// The garage controller: steps through the five cars, shows which are locked, unlocks
// the next one every 24 hours of wall-clock time, hosts the five customisation
// choices and the three tabs, and sends the chosen car to the level after Select's
// two timed steps (4.2 s of the car's own camera shot, then 10 s of loading panel).
//
// Car numbers (1..5) are in the store, car indices (0..4) in here. Car index i is
// unlocked while i < "CarLock".
class TovoVehicleSelection : public platform::Component {
public:
    static constexpr int kCars = 5;
    static constexpr float kUnlockHours = 24.0f;
    static constexpr float kSelectShotSeconds = 4.2f;
    static constexpr float kLoadingSeconds = 10.0f;
    static constexpr float kFillPerSecond = 0.15f;
    static constexpr float kCameraFlightSeconds = 1.0f;
    // Panels leave upwards to this local y; their own tab brings them to the y beside it.
    static constexpr float kPanelAwayY = 682.0f;
    static constexpr float kPaintPanelY = 245.0f;
    static constexpr float kTyresPanelY = 252.0f;
    static constexpr float kStickersPanelY = 252.0f;
    static constexpr float kPanelAwaySeconds = 0.3f;
    static constexpr float kPanelInSeconds = 0.5f;
    static constexpr float kRigSwingSeconds = 1.5f;

    // --- the carousel and Select (wired by the scene) ----------------------------------
    platform::Ref<platform::SceneObject> mCam;
    std::vector<platform::Vec3> pos;  // mCam's local position at each car
    std::vector<platform::Vec4> rot;  // mCam's local Euler degrees at each car (w unused)
    std::vector<platform::Ref<platform::SceneObject>> cars;  // each with a "RotateCam" child
    std::vector<platform::Ref<platform::SceneObject>> allButtons;
    platform::Ref<platform::SceneObject> loading;
    platform::Ref<platform::SceneObject> carLock;
    platform::Ref<platform::SceneObject> Ind;
    platform::Ref<platform::SceneObject> congrats;
    platform::Ref<platform::SceneObject> content;
    float filling = 0;  // grows without bound once loading runs; the bar clamps it
    platform::Ref<platform::Text> loadText;
    bool isOk = false;  // the loading bar runs
    platform::Ref<platform::Image> inner;
    platform::Ref<platform::Text> indText;
    platform::Ticks currentTime = 0;  // UTC, the last "now" taken
    platform::Ticks lastTime = 0;     // UTC, as read back from "SavedTime"
    platform::Ref<TovoVehicleData> vehicleData;
    int counter = 0;  // the shown car's index
    std::string tempSt;

    // --- the customisation tabs (wired by the scene) ----------------------------------
    platform::Ref<platform::SceneObject> paintData;
    platform::Ref<platform::SceneObject> tyresData;
    platform::Ref<platform::SceneObject> stickersData;
    platform::Ref<platform::SceneObject> freeLook;  // carries the FreeLookRig
    platform::Ref<platform::SceneObject> pivot;
    std::vector<platform::Vec3> freeLookPos;  // entry 0 serves every tab
    std::vector<platform::Vec3> pivotPos;     // entry 0 serves every tab
    std::vector<platform::Vec4> freeLookRot;  // Euler degrees: 0 Paint and Stickers, 1 Tyres
    std::vector<platform::Vec4> pivotRot;     // the same for the pivot

    void Start() override;
    void Update() override;

    void RightButton();
    void LeftButton();
    void SelectButton();
    void GotoMenu();
    void CheckForUnlock();
    void LoadScene();
    void LoadGamePlay();

    void PaintButton();
    void TyresButton();
    void StickersButton();
    void PaintCar(int n);
    void ChangeTyres(int n);
    void TyresColor(int n);
    void ChangeStickers(int n);
    void StickerColor(int n);

    // "This will be unlock after 4 hours." for 20.5 elapsed hours, and so on: the hours
    // left rounded up, counting a whole extra hour at exact hours.
    static std::string WaitingText(double elapsedHours);
    static constexpr std::string_view kWaitForPrevious = "This will be unlock after unlocking previous car.";

    // The stored "CarLock" / "CurrentCar" read into 1..5 (0 reads 1, as before seeding).
    static int StoredUnlockCount();
    static int StoredCurrentCar();

private:
    bool ShownCarLocked() const;
    void ShowCar(int index);
    void FlyToCar();
    void ShowLockOverlay();
    // The tabs: which flags, which panel comes in, and which rotation presets.
    enum class Tab { Paint, Tyres, Stickers };
    void OpenTab(Tab tab);
    platform::SceneObject* ShownCar() const;
    platform::Ticks RestartUnlockClock();

    bool selected_ = false;
};

}  // namespace brevlo
