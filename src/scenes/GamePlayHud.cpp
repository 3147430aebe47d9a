#include "scenes/GamePlayHud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <tuple>

#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Minimap.h"
#include "platform/vehicle/SteeringWheel.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuKit.h"
#include "scenes/SettingsPanelBuilder.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;
namespace pal = ui::palette;

namespace {

constexpr Vec2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1},
    kBottom{0.5f, 0}, kCentre{0.5f, 0.5f}, kRight{1, 0.5f};

// The steering wheel seen face on, in a square picture: a rim with an accent mark at
// the top, three spokes and a hub, clear elsewhere so the wheel's dark disc shows.
std::shared_ptr<Texture> WheelPicture() {
    constexpr int kSize = 128;
    constexpr int kSamples = 4;  // per axis: smooth edges at any scale
    const Color rimColor = Color::Hex(0x3a86ff, 0.95f), hubColor = Color::Hex(0x1d2b4f, 0.95f);
    auto picture = std::make_shared<Texture>(kSize, kSize, Color::Clear());
    picture->name = "SteeringWheel";
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            Color sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // -1..1 across the picture, y up (pixel rows run bottom to top).
                    const float x = ((px + (sx + 0.5f) / kSamples) / kSize) * 2 - 1;
                    const float y = ((py + (sy + 0.5f) / kSamples) / kSize) * 2 - 1;
                    const float r = std::sqrt(x * x + y * y);
                    Color c = Color::Clear();
                    if (r <= 1.0f && r >= 0.78f) c = (std::abs(x) < 0.14f && y > 0) ? pal::Accent : rimColor;
                    else if (r < 0.3f) c = hubColor;
                    else if (r < 0.78f && (std::abs(y) < 0.11f || (std::abs(x) < 0.11f && y < 0))) c = rimColor;
                    sum = Color{sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            if (sum.a <= 0) continue;
            picture->SetPixel(px, py, Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (kSamples * kSamples)});
        }
    }
    picture->filter = TextureFilter::Bilinear;
    picture->wrap = TextureWrap::Clamp;
    picture->Apply();
    return picture;
}

// A round on-screen button with a glyph, clicked rather than held.
SceneObject& Control(SceneObject& parent, const std::string& name, const std::string& glyph, Vec2 anchor, Vec2 at,
                     Vec2 size, Color color, std::function<void()> onClick) {
    Button& b = ui::Button(parent, name, glyph, anchor, at, size, color, std::move(onClick));
    b.gameObject().GetComponent<Image>()->cornerRadius = std::min(size.x, size.y) * 0.5f;
    if (Transform* caption = b.transform().Find("Text"))
        if (Text* label = caption->gameObject().GetComponent<Text>())
            label->fontSize = ui::CaptionSize(glyph, std::min(size.x, size.y) * 0.62f, size.y * 0.36f);
    return b.gameObject();
}

// A control that is held (the pedals, the steering buttons): a clear hit area the size
// of the control, and over it a "Face" with the colour and the caption, which is what
// shows a press (it sinks and lights up; see OnScreenPedal). The director hides "Left"
// and "Right" by their own scale, which a press therefore never touches. Held controls
// do not click.
SceneObject& HeldControl(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                         Vec2 at, Vec2 size, Color color) {
    const float radius = std::min(size.x, size.y) * 0.5f;
    SceneObject& control = ui::Node(parent, name, anchor, at, size);
    ui::Panel(control, Color::Clear(), radius);
    SceneObject& face = ui::Fill(control, "Face");
    Image& faceImage = ui::Panel(face, color, radius);
    faceImage.raycastTarget = false;
    SceneObject& text = ui::Fill(face, "Text");
    // Inside the rounded face: the caption's ends stay clear of the curve.
    const float room = size.x - std::min(size.x, size.y) * 0.34f;
    Text& label = ui::Label(text, caption, ui::CaptionSize(caption, room, size.y * 0.3f),
                            TextAnchor::MiddleCenter, pal::Ink, true);
    label.wrap = false;
    Button& button = control.AddComponent<Button>();
    button.clickSound = false;
    button.takesSlidingPress = true;
    button.targetGraphic = &faceImage;
    // At rest a little dimmed and see-through, so the road shows; held, lit and solid.
    button.colors.normal = Color{0.86f, 0.86f, 0.86f, 0.85f};
    button.colors.highlighted = Color{0.95f, 0.95f, 0.95f, 0.92f};
    button.colors.pressed = Color{1.25f, 1.25f, 1.25f, 1.0f};
    button.RefreshTint();
    return control;
}

// A centred panel with a title; children are added by the caller.
SceneObject& PanelWithTitle(SceneObject& canvas, const std::string& name, const std::string& title, Color titleColor,
                            Vec2 size = {760, 460}) {
    SceneObject& shade = ui::Fill(canvas, name);
    ui::Panel(shade, Color{0, 0, 0, 0.55f});  // dims the world and catches stray clicks
    SceneObject& card = ui::Node(shade, "Card", kCentre, {0, 0}, size);
    ui::Panel(card, pal::Panel, 28);
    SceneObject& heading = ui::Node(card, "Title", kTop, {0, -60}, {size.x - 60, 80});
    ui::Label(heading, title, 54, TextAnchor::MiddleCenter, titleColor, true);
    shade.SetActive(false);
    return shade;
}

// A row of panel buttons along the card's bottom, each named after its operation.
void ButtonRow(SceneObject& panel, const GamePlayHud::Binder& bind,
               std::initializer_list<std::pair<const char*, const char*>> buttons) {
    SceneObject& card = panel.transform().Find("Card")->gameObject();
    const float width = 200, gap = 24;
    const float total = buttons.size() * width + (buttons.size() - 1) * gap;
    float x = -total / 2 + width / 2;
    const auto isPrimary = [](std::string_view op) { return op == "NextLevel" || op == "Resume"; };
    const bool hasPrimary =
        std::any_of(buttons.begin(), buttons.end(), [&](const auto& b) { return isPrimary(b.first); });
    for (const auto& [operation, caption] : buttons) {
        const bool primary = isPrimary(operation);
        Button& button = ui::Button(card, operation, caption, kBottom, {x, 70}, {width, 72},
                                    primary ? pal::Go : pal::Accent, bind(operation));
        // Return takes the card's way on: onwards, or another try after a loss.
        button.isDefault = hasPrimary ? primary : std::string_view(operation) == "Replay";
        x += width + gap;
    }
}

// The line under a card's title that says why the level ended.
Text& Reason(SceneObject& panel, const std::string& name, const std::string& text) {
    SceneObject& card = panel.transform().Find("Card")->gameObject();
    SceneObject& line = ui::Node(card, name, kCentre, {0, 30}, {680, 70});
    return ui::Label(line, text, 38, TextAnchor::MiddleCenter, pal::Ink, true);
}

SceneObject& StoryPanel(SceneObject& canvas, const std::string& name, const std::string& start,
                        const GamePlayHud::Binder& bind, Ref<Text>& text) {
    SceneObject& panel = PanelWithTitle(canvas, name, "MISSION", pal::Accent, {900, 500});
    SceneObject& card = panel.transform().Find("Card")->gameObject();
    SceneObject& body = ui::Node(card, "indText", kCentre, {0, 10}, {800, 280});
    Text& label = ui::Label(body, "", 32, TextAnchor::UpperLeft, pal::Ink);
    label.wrap = true;
    text = &label;
    ui::Button(card, start, "START", kBottom, {0, 70}, {260, 80}, pal::Go, bind(start)).isDefault = true;
    return panel;
}

}  // namespace

GamePlayHud GamePlayHud::Build(World& world, const Binder& bind) {
    GamePlayHud hud;
    SceneObject& canvas = ui::Canvas(world, "Canvas");
    hud.canvas = &canvas;

    // The lifter camera's orbit area sits under everything else.
    SceneObject& touchPad = ui::Fill(canvas, "touchPad");
    ui::Panel(touchPad, Color::Clear());
    touchPad.SetActive(false);
    hud.touchPad = &touchPad;

    // Driving controls where thumbs rest: steering bottom-left, pedals bottom-right.
    SceneObject& controls = ui::Fill(canvas, "controlBt");
    controls.GetComponent<RectTransform>()->transform().SetLocalScale({0, 0, 0});
    hud.controlBt = &controls;
    HeldControl(controls, "Left", "<", kBottomLeft, {110, 110}, {150, 150}, Color::Hex(0x3a86ff));
    HeldControl(controls, "Right", ">", kBottomLeft, {290, 110}, {150, 150}, Color::Hex(0x3a86ff));
    // The wheel of the other control scheme sits where the steering buttons do; the
    // director shows one or the other.
    SceneObject& wheel = ui::Node(controls, "SteeringWheel", kBottomLeft, {200, 150}, {250, 250});
    ui::Panel(wheel, Color::Hex(0x0b132b, 0.35f), 125);
    // One picture for the whole turning wheel: the UI turns a graphic by its own
    // rotation only, so spokes and the top mark drawn as children would stand still.
    SceneObject& rim = ui::Fill(wheel, "Rim");
    Image& rimImage = ui::Panel(rim, Color::White());
    rimImage.texture = WheelPicture();
    rimImage.raycastTarget = false;
    SteeringWheel& steering = wheel.AddComponent<SteeringWheel>();
    steering.rim = &rim;
    wheel.SetActive(false);
    hud.steeringWheel = &steering;
    HeldControl(controls, "Brake", "BRAKE", kBottomRight, {-305, 100}, {170, 136}, Color::Hex(0xe63946));
    HeldControl(controls, "Gas", "GAS", kBottomRight, {-115, 125}, {150, 180}, Color::Hex(0x2a9d8f));
    // Between the minimap and the gas pedal, clear of both.
    Control(controls, "ChangeCameraButton", "CAM", kRight, {-80, 30}, {100, 100}, Color::Hex(0x1d2b4f, 0.85f),
            bind("ChangeCameraButton"));
    Control(controls, "Respawn", "R", kRight, {-80, -85}, {100, 100}, Color::Hex(0x1d2b4f, 0.85f), bind("Respawn"));

    // Minimap top-right, shown and hidden by scale like the driving controls.
    Minimap& minimap = Minimap::Create(world, canvas, "map", kTopRight, {-140, -150}, 240);
    minimap.transform().SetLocalScale({0, 0, 0});
    hud.map = &minimap.gameObject();

    // The lifter lever: a knob in a tall slot on the right, pushed up or down by the
    // thumb and springing back to the middle. The knob travels only as far as keeps it
    // inside the slot, and the UP and DOWN marks stand beside the slot's ends, below
    // the minimap. It stands 240 units up from the bottom edge, the middle of a 720-tall
    // screen: in a taller window it keeps to the thumb's corner, clear of the hint.
    constexpr Vec2 kLever{100, 330};
    constexpr Vec2 kKnob{80, 54};
    constexpr float kKnobMargin = 8;  // between the knob at either end and the slot's rim
    constexpr float kTravel = kLever.y - 2 * kKnobMargin - kKnob.y;
    SceneObject& lifterSlider = ui::Node(canvas, "lifterSlider", kBottomRight, {-130, 240}, kLever);
    ui::Panel(lifterSlider, Color::Hex(0x1d2b4f, 0.9f), kLever.x / 2);
    SceneObject& fillArea = ui::Node(lifterSlider, "Fill Area", kCentre, {0, 0}, {16, kTravel});
    ui::Panel(fillArea, Color::Hex(0x0b132b), 8).raycastTarget = false;
    SceneObject& fill = ui::Fill(fillArea, "Fill");
    ui::Panel(fill, pal::Accent, 8).raycastTarget = false;
    SceneObject& middle = ui::Node(lifterSlider, "Middle", kCentre, {0, 0}, {44, 4});
    ui::Panel(middle, Color::Hex(0xf1f1f1, 0.5f), 2).raycastTarget = false;
    SceneObject& handleArea = ui::Node(lifterSlider, "Handle Slide Area", kCentre, {0, 0}, {kLever.x, kTravel});
    // The slider stretches the knob across the area's width and sets its height.
    SceneObject& handle = ui::Node(handleArea, "Handle", kCentre, {0, 0}, {kKnob.x - kLever.x, kKnob.y});
    ui::Panel(handle, pal::Ink, 16).raycastTarget = false;
    for (float y : {-10.0f, 0.0f, 10.0f}) {
        SceneObject& grip = ui::Node(handle, "Grip", kCentre, {0, y}, {44, 4});
        ui::Panel(grip, Color::Hex(0x1d2b4f, 0.6f), 2).raycastTarget = false;
    }
    for (const auto& [name, caption, anchor, y] :
         {std::tuple{"UpLabel", "UP", kTopLeft, -kKnobMargin - kKnob.y / 2},
          std::tuple{"DownLabel", "DOWN", kBottomLeft, kKnobMargin + kKnob.y / 2}}) {
        SceneObject& mark = ui::Node(lifterSlider, name, anchor, {-66, y}, {112, 40});
        Text& label = ui::Label(mark, caption, 26, TextAnchor::MiddleRight, pal::Ink, true);
        label.wrap = false;
        label.outline = true;
    }
    Slider& slider = lifterSlider.AddComponent<Slider>();
    slider.direction = Slider::Direction::BottomToTop;
    slider.minValue = 0;
    slider.maxValue = 1;
    slider.SetValueWithoutNotify(0.5f);
    slider.fillRect = fill.GetComponent<RectTransform>();
    slider.handleRect = handle.GetComponent<RectTransform>();
    slider.onValueChanged.AddListener([call = bind("LifterController")](float) {
        if (call) call();
    });
    lifterSlider.SetActive(false);
    hud.lifterSlider = &lifterSlider;
    hud.slider = &slider;

    SceneObject& carSwitch =
        ui::Button(canvas, "ChangeControllesToCar", "DRIVE THE CAR", kBottom, {0, 90}, {340, 90}, pal::Go,
                   bind("ChangeControllesToCar")).gameObject();
    carSwitch.transform().SetLocalScale({0, 0, 0});
    hud.carSwitchButton = &carSwitch;

    SceneObject& pause = Control(canvas, "Pause", "II", kTopLeft, {70, -70}, {96, 96}, Color::Hex(0x1d2b4f, 0.9f),
                                 bind("Pause"));
    pause.SetActive(false);
    hud.pause = &pause;

    SceneObject& timebg = ui::Node(canvas, "Timebg", kTop, {0, -55}, {220, 76});
    ui::Panel(timebg, Color::Hex(0x1d2b4f, 0.9f), 22).raycastTarget = false;
    SceneObject& timerText = ui::Fill(timebg, "timerText");
    Text& time = ui::Label(timerText, "0:0", 44, TextAnchor::MiddleCenter, pal::Ink, true);
    time.outline = true;
    timebg.SetActive(false);
    hud.Timebg = &timebg;
    hud.timerText = &time;

    SceneObject& bar = ui::Node(canvas, "parkingBar", kTop, {0, -140}, {420, 44});
    ui::Panel(bar, Color::Hex(0x0b132b, 0.9f), 22).raycastTarget = false;
    // The bar grows from its left end by x scale.
    SceneObject& inner = ui::Node(bar, "Bar", {0, 0.5f}, {8, 0}, {404, 30});
    inner.GetComponent<RectTransform>()->pivot = {0, 0.5f};
    Image& innerFill = ui::Panel(inner, pal::Go, 15);
    innerFill.raycastTarget = false;
    inner.transform().SetLocalScale({0, 1, 1});
    SceneObject& barLabel = ui::Fill(bar, "Label");
    ui::Label(barLabel, "PARKING", 22, TextAnchor::MiddleCenter, pal::Ink, true);
    bar.SetActive(false);
    hud.parkingBar = &bar;
    hud.parkingInner = &inner;

    // Left of the middle, so that it keeps clear of the lever on a 4:3 screen too.
    SceneObject& caminfo = ui::Node(canvas, "Caminfo", kBottom, {-70, 200}, {640, 84});
    ui::Panel(caminfo, Color::Hex(0x0b132b, 0.75f), 20).raycastTarget = false;
    SceneObject& caminfoText = ui::Fill(caminfo, "Text");
    ui::Label(caminfoText, "Push the lever UP to lift the car onto the upper deck", 26).wrap = true;
    caminfo.SetActive(false);
    hud.Caminfo = &caminfo;

    SceneObject& heliUI = ui::Fill(canvas, "heliUI");
    heliUI.SetActive(false);
    hud.heliUI = &heliUI;

    // The level's last picture, under the outcome cards' shade (the director's backdrop
    // keeper fills it when a card comes up).
    SceneObject& lastPicture = ui::Fill(canvas, "lastPicture");
    lastPicture.AddComponent<RawImage>().raycastTarget = false;
    lastPicture.SetActive(false);
    hud.lastPicture = &lastPicture;

    hud.storyPanel = &StoryPanel(canvas, "storyPanel", "StartLevel", bind, hud.storyText);
    hud.storyPanel1 = &StoryPanel(canvas, "storyPanel1", "StartLevel1", bind, hud.storyText1);

    SceneObject& pausePanel = PanelWithTitle(canvas, "pausePanel", "PAUSED", pal::Ink);
    ButtonRow(pausePanel, bind, {{"Resume", "RESUME"}, {"Replay", "REPLAY"}, {"GotoMenu", "MENU"}});
    hud.pausePanel = &pausePanel;
    // The player's settings, over the pause card; the level stays paused underneath.
    auto settingsPanel = std::make_shared<Ref<SceneObject>>();
    SceneObject& settings = SettingsPanelBuilder::Build(canvas, [settingsPanel] {
        if (SceneObject* panel = settingsPanel->Get()) panel->SetActive(false);
    });
    *settingsPanel = &settings;
    MenuKit::IconButton(pausePanel.transform().Find("Card")->gameObject(), "Settings", "SETTINGS", MenuArt::Gear(),
                        kCentre, {0, 30}, 88, Color::Hex(0x3a86ff), [settingsPanel] {
                            if (SceneObject* panel = settingsPanel->Get()) panel->SetActive(true);
                        });

    SceneObject& gameOver = PanelWithTitle(canvas, "gameOverPanel", "LEVEL FAILED", pal::Stop);
    hud.failReason = &Reason(gameOver, "failReason", "");
    ButtonRow(gameOver, bind, {{"Replay", "REPLAY"}, {"SelectVehicle", "GARAGE"}, {"GotoMenu", "MENU"}});
    hud.gameOverPanel = &gameOver;

    SceneObject& timeOver = PanelWithTitle(canvas, "timeOverPanel", "LEVEL FAILED", pal::Stop);
    Reason(timeOver, "timeReason", "Time is up");
    ButtonRow(timeOver, bind, {{"Replay", "REPLAY"}, {"SelectVehicle", "GARAGE"}, {"GotoMenu", "MENU"}});
    hud.timeOverPanel = &timeOver;

    SceneObject& complete = PanelWithTitle(canvas, "levelCompletePanel", "", pal::Go);
    SceneObject& completeCard = complete.transform().Find("Card")->gameObject();
    SceneObject& completeTitle = ui::Node(completeCard, "Complete", kTop, {0, -80}, {700, 80});
    ui::Label(completeTitle, "LEVEL COMPLETE", 56, TextAnchor::MiddleCenter, pal::Go, true);
    SceneObject& well = ui::Node(completeCard, "Well", kCentre, {0, 20}, {700, 70});
    ui::Label(well, "Well done!", 40, TextAnchor::MiddleCenter, pal::Accent, true);
    ButtonRow(complete, bind, {{"Replay", "REPLAY"}, {"GotoMenu", "MENU"}, {"NextLevel", "NEXT"}});
    hud.levelCompletePanel = &complete;

    SceneObject& gameComplete = PanelWithTitle(canvas, "gameCompletePanel", "ALL DELIVERED!", pal::Accent);
    SceneObject& gameCompleteCard = gameComplete.transform().Find("Card")->gameObject();
    SceneObject& thanks = ui::Node(gameCompleteCard, "Thanks", kCentre, {0, 20}, {700, 90});
    ui::Label(thanks, "Every car reached its spot. Thanks for driving!", 32);
    ButtonRow(gameComplete, bind, {{"Replay", "REPLAY"}, {"GotoMenu", "MENU"}, {"NextLevel", "NEXT"}});
    hud.gameCompletePanel = &gameComplete;
    return hud;
}

}  // namespace brevlo
