#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class SceneObject;
class Material;
class Animator;
class Slider;
class Button;
class Text;
class Camera;
}  // namespace platform

namespace brevlo {

class Timer;
class FadeInOut;
class OutcomeBackdrop;

// The level director of "TovoGamePlay": one per scene. On its first frame it reads the
// chosen level and car, clears the session flags and stages the level by showing,
// hiding and placing the objects wired into its fields; afterwards it owns the HUD
// layouts of car and lifter mode, pause, the three outcomes, the navigation out of the
// scene and the storm of the truck levels. Every other gameplay component reaches it
// through `gamePlayScript`.
//
// Outcomes: a level is lost (`gameOver`) or won (`levelComplete`), never both; whichever
// flag is set first wins, and the other outcome's operation then does nothing.
class Tovo03GamePlay : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;

    // The director of the running scene; set when it is created.
    static platform::Ref<Tovo03GamePlay> gamePlayScript;
    // gamePlayScript resolved, or null when the scene has none. Borrowed for one call.
    static Tovo03GamePlay* Current();
    // The level a stored "CurrentLevel" stages: itself from 1 to 10, level 1 otherwise
    // (only a store edited outside the game holds another value). The mission text
    // follows the same rule, so the panel always tells the level being played.
    static int LevelToStage(int stored);
    // Whether the level drives through the storm (the truck's two long runs): only
    // these make and play the rain and thunder.
    static bool HasStorm(int level) { return level == 5 || level == 9; }

    static constexpr int kLevelCount = 10;
    static constexpr float kSkyTurnDegreesPerSecond = 2.0f;
    static constexpr float kFlashSeconds = 0.2f;
    static constexpr float kBetweenFlashesSeconds = 5.0f;
    // Thunder follows a flash as it would from a strike a few hundred metres off.
    static constexpr float kThunderDelaySeconds = 0.7f;
    static constexpr float kThunderVolume = 0.6f;
    // The outcome's jingle or sting, over everything else of the level.
    static constexpr float kStingerVolume = 0.45f;

    // --- wired by the scene (declaration order of the level data) -------------------
    ObjectRef Caminfo;
    ObjectRef mCam;
    ObjectRef heliCam;
    ObjectRef lifterCam;
    ObjectRef touchPad;
    ObjectRef map;  // carries the minimap; shown and hidden by scale
    ObjectRef controlBt;  // children "Gas", "Brake", "Right", "Left", "ChangeCameraButton", "Respawn"
    ObjectRef carSwitchButton;
    ObjectRef lifterIndicationCollider;
    ObjectRef lifterIndicationCollider2;
    ObjectRef lifterIndicationCollider3;
    ObjectRef heliUI;
    ObjectRef lifterSlider;
    ObjectRef mainPlayer;  // set by the set-up
    ObjectRef truck;
    ObjectRef heli;
    ObjectRef dummyTruck;  // children "Cars" (one model per car number) and "RotateCam"; an Animator
    ObjectRef dummyHeli;
    ObjectRef parkingPoint;
    ObjectRef water;
    ObjectRef rain;
    ObjectRef normalLight;
    ObjectRef rainLight;
    ObjectRef parkingBar;
    ObjectRef storyPanel;
    ObjectRef storyPanel1;
    ObjectRef pausePanel;
    ObjectRef gameOverPanel;
    ObjectRef timeOverPanel;
    ObjectRef levelCompletePanel;  // children "Complete" and "Well"
    ObjectRef gameCompletePanel;
    ObjectRef Timebg;
    ObjectRef pause;  // the pause button
    std::vector<ObjectRef> levelHurdles;     // entry i belongs to level i + 1; 10 entries
    std::vector<ObjectRef> cars;             // entry i is car number i + 1
    std::vector<ObjectRef> dummyLifterCars;  // deck displays; children one model per car number
    std::vector<ObjectRef> lifterPoints;     // tagged "LifterPoint"; entries 1, 4, 7 used
    std::vector<ObjectRef> clselvel;         // hidden at start in levels 2 and 4
    std::shared_ptr<platform::Material> rainSky;
    platform::Ref<platform::Animator> lifterAnimator;
    platform::Ref<platform::Slider> slider;

    // --- the director's own state -----------------------------------------------------
    int currentLevel = 0;  // 1 to 10 once the set-up ran
    int taskCounter = 0;
    bool levelStarted = false;
    bool carControllesOn = false;
    bool lifterControllesOn = false;
    float targetExposure = 1.4f;
    // Time limit of each level in seconds; entry i belongs to level i + 1.
    std::vector<float> time{360, 200, 360, 200, 540, 250, 280, 300, 300, 330};
    platform::Ref<Timer> timerScript;
    platform::Vec3 startPoint{0, 0, 0};
    platform::Quat startrotation{1, 0, 0, 0};
    platform::Ref<FadeInOut> fadeScript;
    // The game-over card's line that says why the level was lost.
    platform::Ref<platform::Text> failReason;
    // Keeps the level's last picture under the time-over and completion cards.
    platform::Ref<OutcomeBackdrop> backdrop;

    // --- engine hooks -------------------------------------------------------------------
    void Awake() override;
    void Start() override;  // the level set-up
    void Update() override;  // sky rotation; Escape pauses and resumes
    void OnDestroy() override;

    // --- control modes and HUD ------------------------------------------------------------
    void HideControlles();
    void ShowControlles();
    void ChangeControllesToLifter();
    void ChangeControllesToCar();  // button "ChangeControllesToCar" (carSwitchButton)
    void StartLevel();   // start button of storyPanel
    void StartLevel1();  // start button of storyPanel1
    void Respawn();      // button "Respawn" under controlBt
    void LifterController();  // the lifter slider's value-changed event, if a scene binds it

    // --- pause, outcomes, navigation --------------------------------------------------------
    void Pause();
    void Resume();
    void LevelComplete();
    void GameOver();
    void TimeOver();
    void Replay();
    void NextLevel();
    void SelectVehicle();
    void GotoMenu();

    // Why a level was lost; the game-over card says it.
    enum class LossCause { Water, Traffic, Pedestrian };
    // GameOver() with the reason the card gives; the failure triggers come this way.
    void GameOverBy(LossCause cause);
    // The level is decided (a completion has begun or it is lost): the driving HUD and
    // the switch to the car go, and no input reaches the player's vehicle any more.
    void EndPlay();

    // --- storm --------------------------------------------------------------------------------
    // One flash of 0.2 s every 5.2 s, starting with a flash, for as long as the scene lives.
    platform::Sequence Lightning();

    // Binds a button's click to the operation of that name ("Pause", "NextLevel",
    // "ChangeControllesToCar", ...). The binding holds a handle, so a click after the
    // director is gone does nothing. False for a name that is no button operation.
    bool BindButton(platform::Button& button, std::string_view operation);

    // Playing: started, and neither paused nor ended.
    bool IsPlaying() const;
    // A car number key ("CurrentCar", "CustomCar1", "CustomCar2") read for use as an
    // index: a value outside 1 to 5 reads as car 1 and is logged once per scene.
    int StoredCarNumber(std::string_view key);

private:
    struct Pose {
        platform::Vec3 position;
        platform::Quat rotation;
    };
    enum class Mode { None, Car, Lifter, Helicopter };

    int ReadLevel();
    void StageLevel();
    void StageCarDrop();  // levels 1 and 3
    void StageLifter();   // levels 2 and 4
    // Sets the level's start (startPoint, startrotation) and puts the player there.
    void ApplyStart(const Pose& start);
    // Once the level is staged: the start goes down onto what lies under it.
    void StandOnStart();
    void Place(const ObjectRef& object, const Pose& pose);
    // Places the display truck and stands it on the ground at once.
    void PlaceDisplayTruck(const Pose& pose);
    void DeckShows(int deck, std::string_view carKey);
    void TruckCarShows(std::string_view carKey);
    void CopyLooks(int slot);
    void EnableLooks(int slot);
    void StormOn();
    // Lights the whole scene for a flash: `lift` 0 is the storm's own light, 1 its
    // brightest; sun, ambient and fog rise together, so every camera sees it.
    void LightTheScene(float lift);
    void SetSkyFloat(const char* property, float value);
    Mode CurrentMode() const;
    bool IsLifterLevel() const { return currentLevel == 2 || currentLevel == 4; }
    void BeginPlay(bool lifterPanel);
    // Presses a button under controlBt as a tap would, when the player could tap it.
    void PressIfShown(std::string_view controlName);
    void PauseIfPlaying();
    void HideForOutcome();
    // The camera whose picture is on the screen now, or null.
    platform::Camera* ViewCamera() const;
    // Takes the level's last picture for the card, then hides `objects` once this
    // frame is drawn, so that the picture still shows them.
    void KeepPictureThenHide(std::vector<ObjectRef> objects);
    platform::Sequence HideAtEndOfFrame(std::vector<ObjectRef> objects);
    // The shared start of a failure and a time-over; false when the level is already won.
    bool BeginLoss();

    std::optional<LossCause> lossCause_;
    // The storm's light as staged, which a flash lifts and returns to.
    struct StormLight {
        float sunIntensity = 0;
        float ambientIntensity = 1;
        platform::Color fogColor;
    };
    StormLight stormLight_;
    double flashStartedAt_ = -1;  // game time of the running flash; < 0 between flashes
    std::vector<std::string> loggedKeys_;
    std::vector<int> appListeners_;
    bool completionShown_ = false;
};

}  // namespace brevlo
