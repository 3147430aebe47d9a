#include "scenes/VehicleSelectionScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frontend/MenuNavigator.h"
#include "garage/CameraRotateEffect.h"
#include "garage/CarModels.h"
#include "garage/FreeLookRig.h"
#include "garage/OnFreeLook.h"
#include "garage/SetCarPos.h"
#include "garage/StickerMotifs.h"
#include "garage/TovoVehicleData.h"
#include "garage/TovoVehicleSelection.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/ProgressKeys.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuKit.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {

// The showroom floor stands at this height, so that SetCarPos's standing height puts
// a car back on the turntable.
constexpr float kDeck = SetCarPos::kHeight;
// Where the car stands: the turntable's middle.
constexpr Vec3 kStage{0, kDeck, 0};
// The cars show their front three-quarter to the camera at the rig's first view.
constexpr float kCarYaw = 212;

constexpr Color kGold = Color::Hex(0xfca311);
constexpr Color kTile = Color::Hex(0x2a3a63);

// ------------------------------------------------------------------------------------
// Small behaviours of this scene only.

// The turntable turns the shown car slowly until the player first touches the screen,
// then holds still so the tab views and the player's own swings stay put.
class Turntable : public Component {
public:
    float degreesPerSecond = 7;
    void Update() override {
        if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0) held_ = true;
        if (!held_) transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0});
    }

private:
    bool held_ = false;
};

// The unlock banner pops in when shown and leaves by itself after a few seconds.
class BannerPop : public Component {
public:
    static constexpr float kShowSeconds = 4.0f;
    void OnEnable() override {
        transform().SetLocalScale({0.4f, 0.4f, 1});
        Tween::Scale(gameObject(), {.target = {1, 1, 1}, .duration = 0.45f, .ease = Ease::OutBack});
        CancelInvoke();
        Invoke(&BannerPop::Hide, kShowSeconds);
    }
    void Hide() { gameObject().SetActive(false); }
};

// "CAR 2  Saloon" and its lock state, following the shown car; the choice panels fade
// while the shown car is locked, as their buttons then do nothing.
class CarCaption : public Component {
public:
    Ref<TovoVehicleSelection> garage;
    Ref<Text> name;
    Ref<Text> state;
    Ref<Text> loadingName;
    std::vector<Ref<CanvasGroup>> choices;
    void Update() override {
        const TovoVehicleSelection* g = garage.Get();
        if (!g) return;
        const bool locked = g->counter >= TovoVehicleSelection::StoredUnlockCount();
        if (g->counter == shown_ && locked == locked_) return;
        shown_ = g->counter;
        locked_ = locked;
        const int car = shown_ + 1;
        const std::string title = "CAR " + std::to_string(car) + "  " + std::string(CarModels::KindName(car));
        if (Text* t = name.Get()) t->text = title;
        if (Text* t = loadingName.Get()) t->text = title;
        for (const Ref<CanvasGroup>& group : choices)
            if (CanvasGroup* c = group.Get()) c->alpha = locked ? 0.45f : 1.0f;
        if (Text* t = state.Get()) {
            t->text = locked ? "LOCKED" : "READY TO DRIVE";
            t->color = locked ? ui::palette::Stop : ui::palette::Go;
        }
    }

private:
    int shown_ = -1;
    bool locked_ = false;
};

// The stored value of one per-car look key of the car on show; the key is built again
// only when the player steps to another car, so a steady frame allocates nothing.
class ShownCarKey {
public:
    explicit ShownCarKey(std::string_view prefix = {}) : prefix_(prefix) {}
    int Read(const TovoVehicleSelection& garage) {
        if (garage.counter != car_) {
            car_ = garage.counter;
            key_ = keys::PerCarKey(prefix_, car_ + 1);
        }
        return Prefs::GetInt(key_);
    }

private:
    std::string_view prefix_;
    int car_ = -1;
    std::string key_;
};

// Rings the choice the shown car wears now, so a panel tells the stored look at a glance.
class ChoiceRing : public Component {
public:
    Ref<TovoVehicleSelection> garage;
    Ref<Image> ring;
    ShownCarKey key;  // the per-car key this choice writes
    int value = 0;    // the stored value of this choice (its position + 1)
    void Update() override {
        const TovoVehicleSelection* g = garage.Get();
        Image* r = ring.Get();
        if (!g || !r) return;
        r->color.a = key.Read(*g) == value ? 1.0f : 0.0f;
    }
};

// A tab reads as chosen while its panel is on screen.
class TabMark : public Component {
public:
    Ref<SceneObject> panel;
    Ref<Image> face;
    void Update() override {
        const SceneObject* p = panel.Get();
        Image* f = face.Get();
        if (!p || !f) return;
        const bool open = p->transform().localPosition().y < 400;
        f->color = open ? kGold : kTile;
    }
};

// In --demo nobody is at the controls: paint the car, then take it.
class GarageDemoPress : public Component {
public:
    Ref<TovoVehicleSelection> garage;
    void Start() override {
        if (!Application::demoMode()) return;
        Invoke(&GarageDemoPress::Paint, 1.5f);
        Invoke(&GarageDemoPress::Select, 3.0f);
    }
    void Paint() {
        if (TovoVehicleSelection* g = garage.Get()) g->PaintCar(3);
    }
    void Select() {
        if (TovoVehicleSelection* g = garage.Get()) g->SelectButton();
    }
};

// ------------------------------------------------------------------------------------
// The stage.

SceneObject& Solid(World& world, const std::string& name, SceneObject* parent, Mesh mesh,
                   std::shared_ptr<Material> material, bool shadows = true) {
    SceneObject& o = world.CreateObject(name, parent);
    MeshRenderer& r = o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(material));
    r.castShadows = shadows;
    return o;
}

std::shared_ptr<Material> Lit(const char* name, Color color, float gloss) {
    auto m = Material::Create(ShaderKind::Lit, color, name);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// A dark studio: a polished floor, a ring of tall panels curving round behind the car
// like a photographer's backdrop, light strips overhead and a turntable with a lit rim.
SceneObject& BuildStage(World& world) {
    SceneObject& stage = world.CreateObject("Showroom");

    Mesh floor = MeshBuilder::Box({60, 0.2f, 60}, Color::Hex(0x1b2130));
    MeshBuilder::Transform(floor, glm::translate(Mat4(1.0f), Vec3{0, kDeck - 0.2f, 0}));
    Solid(world, "Floor", &stage, std::move(floor), Lit("ShowroomFloor", Color::White(), 0.85f), false);

    // The backdrop: 40 panels on a circle, open towards the camera's side of the room.
    Mesh wall;
    constexpr float kRadius = 15;
    constexpr int kPanels = 40;
    for (int i = 0; i < kPanels; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / kPanels;
        const float shade = 0.85f + 0.15f * std::cos(a * 3);
        Mat4 at = glm::translate(Mat4(1.0f), Vec3{std::sin(a) * kRadius, kDeck + 4.5f, std::cos(a) * kRadius});
        at = glm::rotate(at, a, Vec3{0, 1, 0});
        MeshBuilder::Append(wall, MeshBuilder::Box({2.5f, 9, 0.3f}, Color{0.23f * shade, 0.27f * shade, 0.36f * shade, 1}),
                            at);
        // A glowing seam along the foot of the wall: the cove light.
        MeshBuilder::Append(wall, MeshBuilder::Box({2.4f, 0.06f, 0.1f}, Color::White()),
                                glm::translate(at, Vec3{0, -4.35f, -0.25f}));
    }
    Solid(world, "Backdrop", &stage, std::move(wall), Lit("ShowroomWall", Color::White(), 0.1f), false);

    // Light strips: a square of bright bars above the car.
    Mesh strips;
    for (int side = 0; side < 4; ++side) {
        const Mat4 turn = glm::rotate(Mat4(1.0f), glm::half_pi<float>() * static_cast<float>(side), Vec3{0, 1, 0});
        MeshBuilder::Append(strips, MeshBuilder::Box({8, 0.08f, 0.35f}, Color::White()),
                            glm::translate(turn, Vec3{0, kDeck + 7.5f, 4}));
    }
    Mesh ceiling = MeshBuilder::Box({60, 0.2f, 60}, Color::Hex(0x0d111b));
    MeshBuilder::Transform(ceiling, glm::translate(Mat4(1.0f), Vec3{0, kDeck + 9.1f, 0}));
    Solid(world, "Ceiling", &stage, std::move(ceiling), Lit("ShowroomCeiling", Color::White(), 0), false);
    Solid(world, "LightStrips", &stage, std::move(strips),
          Material::Create(ShaderKind::Unlit, Color::Hex(0xfff6e6), "ShowroomStrip"), false);

    // The house name on the backdrop, behind the car at the first view.
    if (std::shared_ptr<Texture> name = ProceduralTextures::Text("BREVLO GARAGE", 96, kGold)) {
        SceneObject& sign = world.CreateObject("Sign", &stage);
        sign.transform().SetLocalPosition({0, kDeck + 3.6f, 13.6f});
        SpriteRenderer& sprite = sign.AddComponent<SpriteRenderer>();
        const float width = 7;
        sprite.size = {width, width * static_cast<float>(name->height()) / static_cast<float>(name->width())};
        sprite.texture = std::move(name);
    }

    SceneObject& table = world.CreateObject("Turntable", &stage);
    table.transform().SetLocalPosition(kStage);
    Solid(world, "Plate", &table, MeshBuilder::Cylinder(3.4f, 0.08f, 64, Color::Hex(0x3a4150)),
          Lit("TurntablePlate", Color::White(), 0.7f), false)
        .transform()
        .SetLocalPosition({0, -0.04f, 0});
    // The plate's rim light and the floor's ring around it.
    Solid(world, "Rim", &stage, MeshBuilder::Cylinder(3.5f, 0.05f, 64, kGold),
          Material::Create(ShaderKind::Unlit, Color::White(), "TurntableRim"), false)
        .transform()
        .SetLocalPosition({0, kDeck - 0.07f, 0});
    // A soft pool of light on the plate, as from the strips above.
    Mesh pool = MeshBuilder::Plane({6.4f, 6.4f});
    MeshBuilder::Transform(pool, glm::translate(Mat4(1.0f), Vec3{0, 0.005f, 0}));
    auto glow = Material::Create(ShaderKind::Transparent, Color{1, 0.97f, 0.9f, 0.22f}, "TurntableGlow");
    glow->SetMainTexture(ProceduralTextures::Disc(128));
    Solid(world, "Glow", &table, std::move(pool), glow, false);
    table.AddComponent<Turntable>();
    return table;
}

// Each car on the turntable, dressed as a garage car, with its Select shot.
std::vector<Ref<SceneObject>> BuildCars(World& world, SceneObject& table, TovoVehicleData& looks) {
    std::vector<Ref<SceneObject>> cars;
    for (int car = 1; car <= keys::kCarCount; ++car) {
        SceneObject& model = CarModels::BuildDressed(world, car, CarLookRole::Garage, looks, &table);
        model.transform().SetLocalRotation(EulerDegrees(0, kCarYaw, 0));
        model.AddComponent<SetCarPos>();
        const CarDimensions size = CarModels::Dimensions(car);
        SceneObject& focus = world.CreateObject("ShotTarget", &model);
        focus.transform().SetLocalPosition({0, size.height * 0.55f, 0});
        if (Transform* shot = model.transform().Find("RotateCam")) {
            Camera& camera = shot->gameObject().AddComponent<Camera>();
            camera.depth = 1;  // over the showroom camera while it shows
            camera.clearFlags = CameraClearFlags::SolidColor;
            camera.backgroundColor = Color::Hex(0x10141f);
            camera.fieldOfView = 50;
            CameraRotateEffect& effect = shot->gameObject().AddComponent<CameraRotateEffect>();
            effect.speed = 1.6f;
            effect.target = &focus;
        }
        // Left active: every car's CarSpecs seeds its look keys on the first frame, and
        // the garage then hides all but the shown car in that same frame.
        cars.push_back(&model);
    }
    return cars;
}

// ------------------------------------------------------------------------------------
// The screen.

// A padlock drawn in code: an arch over a rounded body with a keyhole.
SceneObject& Padlock(SceneObject& parent, Vec2 at, float size) {
    SceneObject& lock = ui::Node(parent, "Padlock", {0.5f, 0.5f}, at, {size, size});
    SceneObject& shackle = ui::Node(lock, "Shackle", {0.5f, 0.5f}, {0, size * 0.16f}, {size * 0.62f, size * 0.62f});
    Image& arch = ui::Panel(shackle, Color::Hex(0xd9dde6));
    arch.texture = ProceduralTextures::Disc(128, 0.68f);
    arch.fillMethod = Image::FillMethod::Vertical;
    arch.fillOrigin = Image::Top;
    arch.SetFillAmount(0.55f);
    arch.raycastTarget = false;
    SceneObject& body = ui::Node(lock, "Body", {0.5f, 0.5f}, {0, -size * 0.18f}, {size * 0.8f, size * 0.56f});
    ui::Panel(body, kGold, size * 0.1f).raycastTarget = false;
    SceneObject& hole = ui::Node(body, "Keyhole", {0.5f, 0.5f}, {0, size * 0.05f}, {size * 0.16f, size * 0.16f});
    ui::Panel(hole, Color::Hex(0x3b2a05), size * 0.08f).raycastTarget = false;
    SceneObject& slot = ui::Node(body, "Slot", {0.5f, 0.5f}, {0, -size * 0.07f}, {size * 0.07f, size * 0.18f});
    ui::Panel(slot, Color::Hex(0x3b2a05), size * 0.03f).raycastTarget = false;
    return lock;
}

// A choice button: its face shows what it chooses; a ring marks the shown car's choice.
// Round for colours and stickers; a rounded square (`corner` < half the size) for the
// tread pictograms, whose ring is an outline drawn behind a dark plate.
Button& Choice(SceneObject& panel, const std::string& name, Vec2 at, float size, std::function<void()> onClick,
               TovoVehicleSelection& garage, std::string_view prefix, int value, float corner = -1) {
    const bool round = corner < 0;
    Button& button = ui::Button(panel, name, "", {0, 1}, at, {size, size}, Color::Hex(0x0e1424), onClick);
    button.gameObject().GetComponent<Image>()->cornerRadius = round ? size * 0.5f : corner;
    SceneObject& ringObject = ui::Fill(button.gameObject(), "Ring");
    Image& ring = ui::Panel(ringObject, Color::White(), round ? 0 : corner);
    if (round) ring.texture = ProceduralTextures::Disc(64, 0.82f);
    ring.raycastTarget = false;
    if (!round) {
        SceneObject& plate = ui::Node(button.gameObject(), "Plate", {0.5f, 0.5f}, {0, 0}, {size - 8, size - 8});
        ui::Panel(plate, Color::Hex(0x0e1424), corner - 3).raycastTarget = false;
    }
    ChoiceRing& mark = button.gameObject().AddComponent<ChoiceRing>();
    mark.garage = &garage;
    mark.ring = &ring;
    mark.key = ShownCarKey(prefix);
    mark.value = value;
    return button;
}

// The face inside a choice button, inset from its ring.
Image& Face(Button& button, float inset) {
    SceneObject& face = ui::Node(button.gameObject(), "Face", {0.5f, 0.5f}, {0, 0},
                                 button.gameObject().GetComponent<RectTransform>()->Size() - Vec2{inset, inset});
    Image& image = ui::Panel(face, Color::White(), 999);
    image.raycastTarget = false;
    return image;
}

// The choice panels stand in a dock down the right edge of the screen, the same width
// in canvas units at every aspect ratio (the canvas is 720 tall, 960 to 1600 wide from
// 4:3 to 20:9, and 960 wide and taller in a narrower window), so the car keeps the rest
// of the screen. The dock hangs from the top edge, under the tabs, so a panel sent away
// clears the top however tall the canvas is. The dock is scaled
// up: the tabs slide each panel between local y 245 or 252 (on screen, hanging from its
// top edge) and 682 (away), and at 1.25 that travel clears the top edge with a panel
// tall enough for its choices at a comfortable thumb size.
constexpr float kDockScale = 1.25f;
constexpr float kPanelWidth = 336, kPanelHeight = 364;  // dock units
constexpr float kDockMargin = 24;                       // canvas units from the right edge
constexpr float kDockWidth = kPanelWidth * kDockScale;  // canvas units
// The paint panel's top edge 84 units below the top of the screen, just under the tabs.
constexpr float kDockY = -84 - TovoVehicleSelection::kPaintPanelY * kDockScale;  // from the top edge
static_assert(kDockY + (TovoVehicleSelection::kPanelAwayY - kPanelHeight) * kDockScale >= 0,
              "a panel sent away clears the top of the screen");
// The middle of the screen left of the dock, as an offset from the screen's middle: the
// same at every width, since the dock's width is fixed.
constexpr float kStageX = -(kDockWidth + kDockMargin) * 0.5f;
// The locked car's banner: its full size where the screen has room for it, how far it
// keeps from the screen's left edge and the dock when it has to shrink, and the room
// its letters leave at the rounded ends then.
constexpr Vec2 kBannerSize = {620, 64};
constexpr float kBannerFontSize = 26;
constexpr float kBannerMargin = 16, kBannerPadding = 24;

SceneObject& Dock(SceneObject& content) {
    SceneObject& dock =
        ui::Node(content, "PanelDock", {1, 1}, {-(kDockMargin + kDockWidth * 0.5f), kDockY}, {0, 0});
    dock.transform().SetLocalScale({kDockScale, kDockScale, 1});
    return dock;
}

SceneObject& PanelFrame(SceneObject& dock, const std::string& name, float y) {
    // Anchored at the dock's pivot, so its anchored y and its local y are one number.
    SceneObject& panel = ui::Node(dock, name, {0.5f, 0.5f}, {0, y}, {kPanelWidth, kPanelHeight});
    panel.GetComponent<RectTransform>()->pivot = {0.5f, 1};
    ui::Panel(panel, ui::palette::Panel, 22);
    return panel;
}

// Panel text from the panel's top-left corner: headings left, the chosen name right.
Text& PanelText(SceneObject& panel, const std::string& name, const std::string& text, float y, float size,
                Color color, TextAnchor anchor = TextAnchor::MiddleLeft, bool bold = true) {
    SceneObject& o = ui::Node(panel, name, {0, 1}, {kPanelWidth * 0.5f, y}, {kPanelWidth - 36, size + 12});
    return ui::Label(o, text, size, anchor, color, bold);
}

void Divider(SceneObject& panel, const std::string& name, float y) {
    SceneObject& line = ui::Node(panel, name, {0, 1}, {kPanelWidth * 0.5f, y}, {kPanelWidth - 36, 2});
    ui::Panel(line, Color::Hex(0xffffff, 0.08f)).raycastTarget = false;
}

// Shows the name of the choice the shown car wears under a per-car key.
class ChosenName : public Component {
public:
    Ref<TovoVehicleSelection> garage;
    Ref<Text> label;
    ShownCarKey key;
    std::vector<std::string> names;  // by stored value - 1
    void Update() override {
        const TovoVehicleSelection* g = garage.Get();
        Text* t = label.Get();
        if (!g || !t) return;
        const int value = key.Read(*g);
        if (value == shown_) return;
        shown_ = value;
        t->text = value >= 1 && value <= static_cast<int>(names.size()) ? names[static_cast<size_t>(value - 1)] : "";
    }

private:
    int shown_ = -1;
};

ChosenName& ShowChosen(Text& label, TovoVehicleSelection& g, std::string_view prefix, std::vector<std::string> names) {
    ChosenName& chosen = label.gameObject().AddComponent<ChosenName>();
    chosen.garage = &g;
    chosen.label = &label;
    chosen.key = ShownCarKey(prefix);
    chosen.names = std::move(names);
    return chosen;
}

// A row of choices from the panel's left edge: centres `pitch` apart at height y.
Vec2 RowCell(int column, float y, float pitch, float size) {
    return {18 + size * 0.5f + pitch * static_cast<float>(column), y};
}

struct Panels {
    SceneObject* paint;
    SceneObject* tyres;
    SceneObject* stickers;
};

Panels BuildPanels(SceneObject& dock, TovoVehicleSelection& g, TovoVehicleData& looks) {
    using G = TovoVehicleSelection;
    const Color muted = ui::palette::Muted;

    // Paint: ten colours in two families, the chosen one named.
    SceneObject& paint = PanelFrame(dock, "paintData", G::kPaintPanelY);
    PanelText(paint, "PaintTitle", "BODY PAINT", -32, 24, muted);
    ShowChosen(PanelText(paint, "PaintName", "", -32, 22, kGold, TextAnchor::MiddleRight), g, keys::CarColor,
               looks.carColorNames);
    struct Family {
        const char* name;
        const char* caption;
        std::vector<int> colours;  // catalogue positions
    };
    const Family families[] = {{"ClassicTitle", "CLASSIC", {1, 7, 2, 0, 3}}, {"VividTitle", "VIVID", {4, 6, 5, 9, 8}}};
    constexpr float kSwatch = 54, kSwatchPitch = 60;
    float y = -78;
    for (const Family& family : families) {
        PanelText(paint, family.name, family.caption, y, 16, muted);
        y -= 44;
        for (size_t column = 0; column < family.colours.size(); ++column) {
            const int i = family.colours[column];
            if (i >= static_cast<int>(looks.carColors.size())) continue;
            Button& b = Choice(paint, "PaintCar" + std::to_string(i), RowCell(static_cast<int>(column), y, kSwatchPitch, kSwatch),
                               kSwatch, [&g, i] { g.PaintCar(i); }, g, keys::CarColor, i + 1);
            Face(b, 10).color = looks.carColors[static_cast<size_t>(i)];
        }
        y -= 52;
    }
    Divider(paint, "PaintRule", -290);
    PanelText(paint, "PaintHint", "Every paint is free and is saved\non the car the moment you pick it.", -326, 17, muted,
              TextAnchor::MiddleCenter, false);

    // Tyres: the treads as pictograms with their names, then the rubber colours.
    SceneObject& tyres = PanelFrame(dock, "tyresData", G::kPanelAwayY);
    PanelText(tyres, "TreadTitle", "TYRE TREAD", -32, 24, muted);
    std::vector<std::string> treadNames;
    for (int i = 0; i < static_cast<int>(looks.tyreTextures.size()); ++i) treadNames.emplace_back(MenuArt::TreadName(i));
    ShowChosen(PanelText(tyres, "TreadName", "", -32, 22, kGold, TextAnchor::MiddleRight), g, keys::Tyre, treadNames);
    constexpr float kTread = 56, kTreadPitch = 60;
    for (int i = 0; i < static_cast<int>(looks.tyreTextures.size()); ++i) {
        const Vec2 at = RowCell(i, -100, kTreadPitch, kTread);
        Button& b = Choice(tyres, "ChangeTyres" + std::to_string(i), at, kTread, [&g, i] { g.ChangeTyres(i); }, g,
                           keys::Tyre, i + 1, 12);
        Image& face = Face(b, 12);
        face.texture = MenuArt::Tread(i);
        face.cornerRadius = 0;
        SceneObject& caption = ui::Node(tyres, "TreadCaption" + std::to_string(i), {0, 1}, {at.x, -146}, {kTreadPitch, 20});
        ui::Label(caption, MenuArt::TreadName(i), 11, TextAnchor::MiddleCenter, muted, true);
    }
    Divider(tyres, "TyreRule", -176);
    PanelText(tyres, "TyreColourTitle", "TYRE COLOUR", -206, 24, muted);
    constexpr float kRubber = 46, kRubberPitch = 50;
    for (int i = 0; i < static_cast<int>(looks.tyreColors.size()); ++i) {
        Button& b = Choice(tyres, "TyresColor" + std::to_string(i), RowCell(i, -258, kRubberPitch, kRubber), kRubber,
                           [&g, i] { g.TyresColor(i); }, g, keys::TyreColor, i + 1);
        Face(b, 9).color = looks.tyreColors[static_cast<size_t>(i)];
    }
    PanelText(tyres, "TyreHint", "The tread shows on the tyres' faces.", -326, 17, muted, TextAnchor::MiddleCenter,
              false);

    // Stickers: seven motifs, then eight colours for them.
    SceneObject& stickers = PanelFrame(dock, "stickersData", G::kPanelAwayY);
    PanelText(stickers, "StickerTitle", "STICKER", -32, 24, muted);
    constexpr float kMotif = 58, kMotifPitch = 75;
    for (int i = 0; i < StickerMotifs::kCount; ++i) {
        const float rowY = i < 4 ? -84 : -150;
        const int column = i < 4 ? i : i - 4;
        Button& b = Choice(stickers, "ChangeStickers" + std::to_string(i), RowCell(column, rowY, kMotifPitch, kMotif),
                           kMotif, [&g, i] { g.ChangeStickers(i); }, g, keys::CurrentSticker, i + 1);
        Image& face = Face(b, 16);
        face.texture = StickerMotifs::Get(i);
        face.cornerRadius = 0;
    }
    Divider(stickers, "StickerRule", -192);
    PanelText(stickers, "StickerColourTitle", "STICKER COLOUR", -220, 24, muted);
    constexpr float kInk = 50, kInkPitch = 75;
    for (int i = 0; i < static_cast<int>(looks.stickerColors.size()); ++i) {
        const float rowY = i < 4 ? -268 : -324;
        const int column = i % 4;
        Button& b = Choice(stickers, "StickerColor" + std::to_string(i), RowCell(column, rowY, kInkPitch, kInk), kInk,
                           [&g, i] { g.StickerColor(i); }, g, keys::StickerColor, i + 1);
        Face(b, 9).color = looks.stickerColors[static_cast<size_t>(i)];
    }
    return {&paint, &tyres, &stickers};
}

// The tabs stand over the dock, as wide as it together.
Button& Tab(SceneObject& content, const std::string& name, const std::string& caption, int column,
            std::function<void()> onClick, SceneObject& panel) {
    constexpr float kGap = 10;
    constexpr float width = (kDockWidth - 2 * kGap) / 3;
    const float x = -(kDockMargin + kDockWidth) + width * 0.5f + (width + kGap) * static_cast<float>(column);
    Button& tab = ui::Button(content, name, caption, {1, 1}, {x, -40}, {width, 52}, kTile, std::move(onClick));
    TabMark& mark = tab.gameObject().AddComponent<TabMark>();
    mark.panel = &panel;
    mark.face = tab.gameObject().GetComponent<Image>();
    return tab;
}

}  // namespace

void BuildVehicleSelectionScene(World& world) {
    TovoVehicleData& looks = TovoVehicleData::FindOrCreate(world);

    RenderSettings::ambientLight = Color::Hex(0x8d9ab8);
    RenderSettings::ambientGroundColor = Color::Hex(0x2a2f3a);
    RenderSettings::ambientIntensity = 0.85f;
    RenderSettings::shadowDistance = 30;
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Hex(0x141a27);
    RenderSettings::fogStartDistance = 14;
    RenderSettings::fogEndDistance = 40;

    SceneObject& sun = world.CreateObject("KeyLight");
    sun.transform().SetLocalEulerAngles({58, 28, 0});
    Light& key = sun.AddComponent<Light>();
    key.intensity = 1.1f;
    key.color = Color::Hex(0xfff1de);
    key.shadowStrength = 0.7f;

    SceneObject& table = BuildStage(world);
    const std::vector<Ref<SceneObject>> cars = BuildCars(world, table, looks);

    // The rig: freeLook turns about the car, pivot tilts, mCam sits back along it.
    SceneObject& freeLook = world.CreateObject("freeLook");
    freeLook.transform().SetLocalPosition(kStage);
    SceneObject& pivot = world.CreateObject("pivot", &freeLook);
    pivot.transform().SetLocalPosition({0, 0.8f, 0});
    SceneObject& mCam = world.CreateObject("mCam", &pivot);
    mCam.SetTag("MainCamera");
    mCam.transform().SetLocalPosition({0, 3.2f, -12});  // the entrance: the first flight comes in from here
    mCam.transform().SetLocalEulerAngles({14, 17, 0});
    Camera& camera = mCam.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::Hex(0x141a27);
    camera.fieldOfView = 50;
    camera.farClipPlane = 120;
    FreeLookRig& rig = freeLook.AddComponent<FreeLookRig>();
    rig.autoTargetPlayer = false;
    rig.tiltMax = 35;
    rig.tiltMin = 15;
    freeLook.AddComponent<OnFreeLook>();

    SceneObject& unlockSound = world.CreateObject("UnlockSound");
    AudioSource& chime = unlockSound.AddComponent<AudioSource>();
    chime.clip = SoundSynth::Get(SoundSynth::kUnlockChime);
    // Over the garage's music and the loading panel's sounds at full volume the chime took
    // the mix to 0.97 of full scale; at this level it stands out and stays clear of it.
    chime.volume = 0.6f;
    chime.playOnAwake = false;

    SceneObject& controller = world.CreateObject("TovoVehicleSelection");
    TovoVehicleSelection& g = controller.AddComponent<TovoVehicleSelection>();
    g.mCam = &mCam;
    g.cars = cars;
    g.freeLook = &freeLook;
    g.pivot = &pivot;
    for (int car = 1; car <= keys::kCarCount; ++car) {
        // Sit back by the car's length and look a little down; turned so the car stands
        // left of the screen's middle, clear of the choice panel.
        const CarDimensions size = CarModels::Dimensions(car);
        // High enough that the Tyres tab's low tilt still looks across the wheels, not
        // up from the floor.
        g.pos.push_back({0.3f, 2.6f + size.height * 0.2f, -(size.length * 1.3f + 3.0f)});
        g.rot.push_back({17, 11, 0, 0});
    }
    g.freeLookPos = {kStage};
    g.pivotPos = {{0, 0.8f, 0}};
    g.freeLookRot = {{0, FreeLookRig::kPaintLook, 0, 0}, {0, FreeLookRig::kTyreLook, 0, 0}};
    g.pivotRot = {{FreeLookRig::kPaintTilt, 0, 0, 0}, {FreeLookRig::kTyreTilt, 0, 0, 0}};

    // --- the screen ----------------------------------------------------------------
    SceneObject& canvas = ui::Canvas(world, "Canvas");
    SceneObject& pad = ui::Fill(canvas, "touchPad");
    ui::Panel(pad, Color::Clear());
    pad.AddComponent<DragArea>();

    // The lock over a locked car, centred where the car stands on screen.
    SceneObject& carLock = ui::Fill(canvas, "carLock");
    ui::Panel(ui::Fill(carLock, "Veil"), Color{0.03f, 0.04f, 0.08f, 0.45f}).raycastTarget = false;
    Padlock(carLock, {kStageX, 40}, 150);
    SceneObject& lockText = ui::Node(carLock, "LockText", {0.5f, 0.5f}, {kStageX, -70}, {400, 50});
    ui::Label(lockText, "LOCKED", 40, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    carLock.SetActive(false);

    // The banner under a locked car says how long it waits. Where the car's part of the
    // screen is too narrow for the full pill (4:3 and narrower), it shrinks to that part
    // with a margin, and its letters shrink so the longer message still fits on one line.
    const float stageWidth = Canvas::Size().x - (kDockWidth + kDockMargin);
    const float bannerWidth = std::min(kBannerSize.x, stageWidth - 2 * kBannerMargin);
    const float bannerFont =
        bannerWidth >= kBannerSize.x
            ? kBannerFontSize
            : ui::CaptionSize(std::string(TovoVehicleSelection::kWaitForPrevious), bannerWidth - 2 * kBannerPadding,
                              kBannerFontSize);
    SceneObject& ind = ui::Node(canvas, "Ind", {0.5f, 0.5f}, {kStageX, -140}, {bannerWidth, kBannerSize.y});
    ui::Panel(ind, Color::Hex(0x0e1424, 0.92f), 30).raycastTarget = false;
    SceneObject& indTextObject = ui::Fill(ind, "indText");
    Text& indText = ui::Label(indTextObject, "", bannerFont, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    indText.wrap = false;
    ind.SetActive(false);

    SceneObject& content = ui::Fill(canvas, "content");

    // Header: the shown car and whether it drives.
    // As narrow as the longest name, so it keeps clear of the tabs on a 4:3 screen.
    SceneObject& header = ui::Node(content, "Header", {0, 1}, {350, -58}, {300, 90});
    SceneObject& carName = ui::Node(header, "carName", {0, 1}, {150, -28}, {300, 44});
    Text& nameText = ui::Label(carName, "", 34, TextAnchor::MiddleLeft, ui::palette::Ink, true);
    SceneObject& carState = ui::Node(header, "carState", {0, 1}, {150, -66}, {300, 30});
    Text& stateText = ui::Label(carState, "", 22, TextAnchor::MiddleLeft, ui::palette::Go, true);
    CarCaption& caption = header.AddComponent<CarCaption>();
    caption.garage = &g;
    caption.name = &nameText;
    caption.state = &stateText;

    Button& back = ui::Button(canvas, "GotoMenu", "\u2190 BACK", {0, 1}, {95, -58}, {150, 60}, kTile, [&g] { g.GotoMenu(); });
    // The arrows keep to the edges of the car's part of the screen, whatever its width.
    Button& left = ui::Button(canvas, "LeftButton", "\u2190", {0, 0.5f}, {72, -10}, {84, 84}, kTile,
                              [&g] { g.LeftButton(); });
    Button& right = ui::Button(canvas, "RightButton", "\u2192", {1, 0.5f}, {-(kDockMargin + kDockWidth + 66), -10},
                               {84, 84}, kTile, [&g] { g.RightButton(); });
    for (Button* arrow : {&left, &right}) {
        arrow->gameObject().GetComponent<Image>()->cornerRadius = 42;
        if (Text* glyph = arrow->gameObject().transform().Find("Text")->gameObject().GetComponent<Text>())
            glyph->fontSize = 48;
    }
    Button& select = ui::Button(canvas, "SelectButton", "SELECT", {0.5f, 0}, {kStageX, 70}, {300, 84}, ui::palette::Go,
                                [&g] { g.SelectButton(); });

    const Panels panels = BuildPanels(Dock(content), g, looks);
    Button& paintTab = Tab(content, "PaintButton", "PAINT", 0, [&g] { g.PaintButton(); }, *panels.paint);
    Button& tyresTab = Tab(content, "TyresButton", "TYRES", 1, [&g] { g.TyresButton(); }, *panels.tyres);
    Button& stickersTab = Tab(content, "StickersButton", "STICKERS", 2, [&g] { g.StickersButton(); }, *panels.stickers);
    for (SceneObject* panel : {panels.paint, panels.tyres, panels.stickers})
        caption.choices.push_back(&panel->AddComponent<CanvasGroup>());
    g.paintData = panels.paint;
    g.tyresData = panels.tyres;
    g.stickersData = panels.stickers;
    g.content = &content;
    for (Button* b : {&back, &left, &right, &select, &paintTab, &tyresTab, &stickersTab})
        g.allButtons.push_back(&b->gameObject());

    // The unlock banner, over everything but the loading panel.
    SceneObject& congrats = ui::Node(canvas, "congrats", {0.5f, 0.5f}, {0, 150}, {780, 150});
    ui::Panel(congrats, kGold, 28).raycastTarget = false;
    SceneObject& star = ui::Node(congrats, "Headline", {0.5f, 1}, {0, -52}, {760, 70});
    ui::Label(star, "\u2605 NEW CAR UNLOCKED \u2605", 52, TextAnchor::MiddleCenter, Color::Hex(0x1a1300), true).shadow =
        false;
    SceneObject& sub = ui::Node(congrats, "Subline", {0.5f, 0}, {0, 34}, {760, 40});
    ui::Label(sub, "It stands in your garage: step to it with the arrows", 24, TextAnchor::MiddleCenter,
              Color::Hex(0x3b2a05), true)
        .shadow = false;
    congrats.AddComponent<BannerPop>();
    congrats.SetActive(false);

    // The loading panel after Select: the chosen car keeps circling on its Select shot
    // above, and the bar, its name and a tip sit in the shade along the bottom. The
    // panel is a clear pane over the whole screen, so no touch reaches the showroom.
    SceneObject& loading = ui::Fill(canvas, "loading");
    ui::Panel(loading, Color::Clear());
    Image& shade = MenuKit::Picture(ui::Fill(loading, "Shade"), MenuArt::Vignette());
    shade.preserveAspect = false;
    shade.raycastTarget = false;
    SceneObject& loadingCar = ui::Node(loading, "LoadingCar", {0.5f, 0}, {0, 254}, {900, 44});
    caption.loadingName = &ui::Label(loadingCar, "", 30, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    SceneObject& loadingTitle = ui::Node(loading, "LoadingTitle", {0.5f, 0}, {0, 200}, {900, 64});
    Text& title = ui::Label(loadingTitle, "GETTING YOUR CAR READY", 46, TextAnchor::MiddleCenter, kGold, true);
    title.outline = true;
    title.outlineColor = Color::Hex(0x6b3a00);
    SceneObject& track = ui::Node(loading, "Track", {0.5f, 0}, {0, 134}, {760, 44});
    ui::Panel(track, Color{0.02f, 0.04f, 0.1f, 0.85f}, 22).raycastTarget = false;
    SceneObject& innerObject = ui::Node(track, "inner", {0.5f, 0.5f}, {0, 0}, {748, 32});
    Image& inner = ui::Panel(innerObject, ui::palette::Go, 16);
    inner.raycastTarget = false;
    inner.fillMethod = Image::FillMethod::Horizontal;
    inner.SetFillAmount(0);
    SceneObject& loadTextObject = ui::Fill(track, "loadText");
    Text& loadText = ui::Label(loadTextObject, "0%", 26, TextAnchor::MiddleCenter, ui::palette::Ink, true);
    loadText.outline = true;
    loadText.outlineColor = Color{0, 0, 0, 0.6f};
    MenuKit::LoadingWord(loading, 80, 24);
    SceneObject& tip = ui::Node(loading, "LoadingTip", {0.5f, 0}, {0, 36}, {1100, 36});
    ui::Label(tip, "Tip: take the truck's ramp slowly and keep the car straight on the deck.", 22,
              TextAnchor::MiddleCenter, ui::palette::Muted);
    loading.SetActive(false);

    g.carLock = &carLock;
    g.Ind = &ind;
    g.indText = &indText;
    g.congrats = &congrats;
    g.loading = &loading;
    g.inner = &inner;
    g.loadText = &loadText;

    // Keys and pads play the showroom as they play the menus; Escape is Back, and while
    // the chosen car is loading nothing is left to press.
    MenuKit::Music(world);
    MenuNavigator& navigator = MenuKit::Navigator(world);
    navigator.backButton = &back;
    navigator.panels.push_back({&loading, {}});

    controller.AddComponent<GarageDemoPress>().garage = &g;
}

}  // namespace brevlo
