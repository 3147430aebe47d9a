/*
 * Builds one scene that shows the renderer and the UI library side by side. Build resets the
 * global render settings, then fills the same world with a 3D plaza and a 2D canvas, which share
 * one splash texture. Small helpers turn meshes, materials and transforms into scene objects, and
 * the vehicle builders merge primitives so that a vehicle takes few draws. Small pieces go on
 * kDetailLayer, which the minimap camera masks out. The sky insets are cameras made with the
 * world, while their captions are made with the UI, and the two line up by using the same screen
 * fractions.
 */
#include "scenes/RenderGallery.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRain.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {

using MeshPtr = std::shared_ptr<Mesh>;

// Small parts the top-down minimap leaves out.
constexpr int kDetailLayer = 1;
using MaterialPtr = std::shared_ptr<Material>;

// Moves the mesh into shared ownership so several renderers can hold it. The caller's mesh is
// spent afterwards.
MeshPtr Share(Mesh&& m) { return std::make_shared<Mesh>(std::move(m)); }

// Scale applies first, then rotation, then translation, so a unit box can be sized along its own
// axes before it is turned and put in place.
Mat4 Place(Vec3 position, Vec3 euler = {0, 0, 0}, Vec3 scale = {1, 1, 1}) {
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(EulerDegrees(euler));
    return glm::scale(m, scale);
}

// Position, rotation and scale are local to the parent, so a child follows when its parent is
// moved or animated.
SceneObject& Make(World& w, const std::string& name, SceneObject* parent, Vec3 position, Vec3 euler = {0, 0, 0},
                  Vec3 scale = {1, 1, 1}) {
    SceneObject& o = w.CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(EulerDegrees(euler));
    o.transform().SetLocalScale(scale);
    return o;
}

// Returns the renderer rather than the object, so callers can chain the shadow flag or reach the
// layer through gameObject(). Mesh and material are shared pointers, and passing the same ones
// again reuses them.
MeshRenderer& Show(World& w, const std::string& name, SceneObject* parent, MeshPtr mesh, MaterialPtr material,
                   Vec3 position, Vec3 euler = {0, 0, 0}, Vec3 scale = {1, 1, 1}) {
    SceneObject& o = Make(w, name, parent, position, euler, scale);
    return o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

// Makes a new material on each call, so changing one result leaves the others alone. A gloss of 0
// leaves the shader's own glossiness value untouched.
MaterialPtr Lit(Color c, float gloss = 0.0f) {
    auto m = Material::Create(ShaderKind::Lit, c);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    return m;
}

// Uses alpha testing rather than blending: texels with alpha under 0.5 are dropped, which cuts the
// sticker's outline without sorting it against the scene.
MaterialPtr Decal(std::shared_ptr<Texture> tex, Color tint) {
    auto m = Material::Create(ShaderKind::Lit, tint, "Decal");
    m->SetMainTexture(std::move(tex));
    m->EnableKeyword("_ALPHATEST_ON");
    m->SetFloat("_Cutoff", 0.5f);
    return m;
}

// --- vehicles ----------------------------------------------------------------------------

struct TyreParts {
    // The meshes share one centre with the axle along x, so the parts fit together at the same
    // local origin.
    MeshPtr tread, wall, rim;
    MeshPtr shadow;  // the whole tyre casts as one eight-sided drum
};

// The parts are built once per size and then shared by the tyres made from them. Each cylinder
// starts upright and is turned by the same matrix, so the wall, rim and shadow drum stay lined up
// with the tread.
TyreParts MakeTyreParts(float radius, float width) {
    TyreParts p;
    // Axis along x: the cylinder's y axis turned onto x.
    const Mat4 turn = Place({0, 0, 0}, {0, 0, 90});
    Mesh tread = MeshBuilder::Cylinder(radius, width, 20, Color::White(), false);
    MeshBuilder::Transform(tread, turn);
    // Slightly smaller than the tread both ways, so the two surfaces don't coincide. For radius
    // 0.55 and width 0.38 the wall is 0.528 by about 0.357.
    Mesh wall = MeshBuilder::Cylinder(radius * 0.96f, width * 0.94f, 20, Color::White(), true);
    MeshBuilder::Transform(wall, turn);
    // As wide as the tread and therefore wider than the wall, so the rim's end faces stand about
    // 0.011 proud of the wall on each side at width 0.38.
    Mesh rim = MeshBuilder::Cylinder(radius * 0.55f, width * 1.0f, 10, Color::White(), true);
    MeshBuilder::Transform(rim, turn);
    // Same radius and width as the tread but 8 sides instead of 20, which keeps the shadow pass
    // cheap.
    Mesh shadow = MeshBuilder::Cylinder(radius, width, 8);
    MeshBuilder::Transform(shadow, turn);
    p.tread = Share(std::move(tread));
    p.wall = Share(std::move(wall));
    p.rim = Share(std::move(rim));
    p.shadow = Share(std::move(shadow));
    return p;
}

// The tyre's root object carries the tread, and the wall and rim hang under it at its origin, so
// placing or turning the root moves the whole tyre. The layer is set on the root and on both
// children separately.
void AddTyre(World& w, SceneObject* parent, const TyreParts& parts, Vec3 position, Vec3 euler, MaterialPtr tread,
             MaterialPtr wall, MaterialPtr rim) {
    SceneObject& t = Make(w, "Tyre", parent, position, euler);
    t.layer = kDetailLayer;
    t.AddComponent<MeshRenderer>(parts.tread, std::move(tread)).shadowMesh = parts.shadow;
    // Wall and rim lie inside the drum that casts for the whole tyre.
    auto inner = [&](const char* name, const MeshPtr& mesh, MaterialPtr material) {
        SceneObject& part = Make(w, name, &t, {0, 0, 0});
        part.layer = kDetailLayer;
        part.AddComponent<MeshRenderer>(mesh, std::move(material)).castShadows = false;
    };
    inner("Wall", parts.wall, std::move(wall));
    inner("Rim", parts.rim, std::move(rim));
}

// One set of these meshes serves the whole scene's cars. They differ by the body material given in
// AddCar, not by geometry.
struct CarParts {
    MeshPtr body, glass, wheels;
};

// A low-poly hatchback about 4 m long: the body as one merged mesh, glass as another,
// all four wheels as a third, so a car costs three draws.
CarParts MakeCarParts() {
    CarParts p;
    const Mesh box = MeshBuilder::Box({1, 1, 1});
    const Mesh wedge = MeshBuilder::Wedge({1, 1, 1});
    // The parts are unit shapes scaled into place. The lower slab spans y 0.275 to 0.825 and the
    // cabin starts at 0.81, so they overlap a little and leave no gap. The windscreen wedge starts
    // at z 0.65, just where the cabin ends, which makes +z the front. The two bumpers carry their
    // own dark vertex colour.
    p.body = Share(MeshBuilder::Combine({
        {&box, Place({0, 0.55f, 0}, {}, {1.8f, 0.55f, 4.0f})},
        {&box, Place({0, 1.02f, -0.35f}, {}, {1.62f, 0.42f, 2.0f})},
        {&wedge, Place({0, 1.02f, 0.95f}, {0, 180, 0}, {1.62f, 0.42f, 0.6f})},
        {&box, Place({0, 0.45f, 2.02f}, {}, {1.7f, 0.22f, 0.08f}), Color::Hex(0x3A3A3A)},
        {&box, Place({0, 0.45f, -2.02f}, {}, {1.7f, 0.22f, 0.08f}), Color::Hex(0x3A3A3A)},
    }));
    // The glass box is 1.66 wide against the cabin's 1.62, so it shows 0.02 outside the cabin on
    // each side. It is also shorter, 1.7 against 2.0, which leaves body colour at the ends.
    p.glass = Share(MeshBuilder::Combine({
        {&box, Place({0, 1.05f, -0.35f}, {}, {1.66f, 0.3f, 1.7f})},
        {&wedge, Place({0, 1.03f, 0.93f}, {0, 180, 0}, {1.5f, 0.34f, 0.5f})},
    }));
    const Mesh wheel = [] {
        // Tyre and hub cap by vertex colour, so all four wheels stay one draw.
        const Mesh tyre = MeshBuilder::Cylinder(0.36f, 0.26f, 12, Color::Hex(0x303136));
        // The hub is 0.3 wide against the tyre's 0.26, so it sticks out 0.02 on both sides and is
        // seen as a cap.
        const Mesh hub = MeshBuilder::Cylinder(0.2f, 0.3f, 8, Color::Hex(0xB9BFC7));
        Mesh m = MeshBuilder::Combine({{&tyre, Mat4(1.0f)}, {&hub, Mat4(1.0f)}});
        // Tyre and hub are merged upright and turned together, once, so the axle lies along x.
        MeshBuilder::Transform(m, Place({0, 0, 0}, {0, 0, 90}));
        return m;
    }();
    // The instances point at the wheel mesh, so it must stay alive until Combine has run. The
    // wheel centres sit at y 0.36, the tyre radius, so a car's origin is at ground level and
    // callers place it by the surface it stands on.
    std::vector<CombineInstance> wheels;
    for (float x : {-0.86f, 0.86f})
        for (float z : {-1.3f, 1.3f}) wheels.push_back({&wheel, Place({x, 0.36f, z})});
    p.wheels = Share(MeshBuilder::Combine(wheels));
    return p;
}

// The position is the point on the surface under the car, and yaw turns it about the vertical. The
// paint is a new material for each car, while glass, rubber and sticker are shared by the caller.
// The glass and wheels are children, so they move with the body.
SceneObject& AddCar(World& w, SceneObject* parent, const std::string& name, const CarParts& parts, Vec3 position,
                    float yaw, Color paint, MaterialPtr glass, MaterialPtr rubber, MaterialPtr sticker) {
    SceneObject& car = Make(w, name, parent, position, {0, yaw, 0});
    car.AddComponent<MeshRenderer>(parts.body, Lit(paint, 0.7f));
    Make(w, "Glass", &car, {0, 0, 0}).AddComponent<MeshRenderer>(parts.glass, std::move(glass)).gameObject().layer = kDetailLayer;
    MeshRenderer& wheels = Make(w, "Wheels", &car, {0, 0, 0}).AddComponent<MeshRenderer>(parts.wheels, std::move(rubber));
    wheels.gameObject().layer = kDetailLayer;
    wheels.castShadows = false;  // hidden under the body's shadow anyway
    // A null sticker leaves the sides bare.
    if (sticker) {
        // Made for the first car that has a sticker and then kept for the rest of the run, so
        // later cars reuse the same plane.
        static const MeshPtr decal = Share(MeshBuilder::Plane({1, 1}));
        for (float side : {-1.0f, 1.0f}) {
            // The body's sides are at x = 0.9 and -0.9, so 0.905 keeps the decal 0.005 off the
            // paint and stops the two surfaces flickering through each other.
            auto& r = Show(w, "Sticker", &car, decal, sticker, {side * 0.905f, 0.62f, 0.1f}, {0, 0, side * 90.0f},
                           {0.8f, 1, 0.8f});
            r.castShadows = false;
            r.gameObject().layer = kDetailLayer;
        }
    }
    return car;
}

// --- the world ------------------------------------------------------------------------------

float Hills(float x, float z) {
    // Height depends on the distance from the origin. Within 45 units the ring is 0, so the ground
    // under the showcase stays flat, and from 115 units outwards the hills have their full height.
    const float r = std::sqrt(x * x + z * z);
    const float ring = std::clamp((r - 45.0f) / 70.0f, 0.0f, 1.0f);
    // The sines can take the sum from -1 to 15. The return line cuts off what falls below 0, so
    // the ground never dips under the plaza's level and never rises above 15 * 1.6 = 24.
    const float wave = 7.0f + 5.0f * std::sin(x * 0.045f + 1.3f) * std::cos(z * 0.038f) + 3.0f * std::sin(x * 0.11f + z * 0.07f);
    // The ring goes through a smoothstep, so the slope starts and ends without a crease. At 80
    // units the ring is 0.5 and the factor is 0.5 * 0.5 * 2 = 0.5, half the full height.
    return ring * ring * (3 - 2 * ring) * std::max(wave, 0.0f) * 1.6f;
}

// The order matters in a few places. The sky is made first because the insets at the end clone it,
// the sticker wall fills the list of materials the cars pick from, and the lifter's metal is used
// again for the truck, the poster and the sign.
void BuildWorld(World& w, const std::shared_ptr<Texture>& splashPicture) {
    auto sky = std::make_shared<Material>(ShaderKind::Sky, "GallerySky");
    sky->SetColor("_SkyTint", Color::Hex(0x2F6FC8));
    sky->SetColor("_HorizonColor", Color::Hex(0xCADCEA));
    sky->SetColor("_GroundColor", Color::Hex(0x6A7570));
    sky->SetFloat("_CloudCover", 0.55f);
    sky->SetFloat("_Rotation", 20.0f);
    RenderSettings::skybox = sky;
    // These settings are global rather than part of the world, which is why Build resets them
    // before this function runs.
    RenderSettings::ambientLight = Color::Hex(0x8596B0);
    RenderSettings::ambientGroundColor = Color::Hex(0x5E574C);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    // Close to the sky's horizon colour, so distant hills fade into the sky instead of ending in a
    // visible edge.
    RenderSettings::fogColor = Color::Hex(0xC4D5E2);
    // Linear fog begins at 35 units and is complete at 190, so something 112.5 units away is half
    // hidden.
    RenderSettings::fogStartDistance = 35.0f;
    RenderSettings::fogEndDistance = 190.0f;
    RenderSettings::shadowDistance = 60.0f;

    // From the front left, so the faces turned to the camera are lit and shadows fall
    // back across the plaza.
    SceneObject& sunObject = Make(w, "Sun", nullptr, {0, 30, 0}, {44, 38, 0});
    Light& sun = sunObject.AddComponent<Light>();
    sun.color = Color::Hex(0xFFF1DA);
    sun.intensity = 1.25f;
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.85f;

    // Aimed left of the showcase so it sits in the part of the screen the UI panel
    // leaves free.
    SceneObject& camObject = Make(w, "Main Camera", nullptr, {9.0f, 5.4f, -10.5f}, {16, -20, 0});
    camObject.SetTag("MainCamera");
    Camera& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 54;
    // Well beyond the fog's end at 190, so terrain has already faded out before the far plane cuts
    // it off.
    cam.farClipPlane = 400;

    // Ground, road, pond.
    TerrainOptions terrain;
    terrain.size = {420, 420};
    // 40 cells over 420 units give one height sample every 10.5 units, enough for the broad waves
    // in Hills.
    terrain.cellsX = terrain.cellsZ = 40;
    terrain.height = Hills;
    auto grassMaterial = Lit(Color::White());
    SceneObject& terrainRoot = Make(w, "Terrain", nullptr, {0, 0, 0});
    // The tiles are moved out of the temporary list one by one and share a single material.
    for (Mesh& tile : MeshBuilder::TerrainTiles(terrain, 4, 4)) {
        auto& r = Show(w, "TerrainTile", &terrainRoot, Share(std::move(tile)), grassMaterial, {0, 0, 0});
        // The ground still receives shadows but is left out of the shadow pass.
        r.castShadows = false;
    }

    RoadOptions road;
    road.width = 7.0f;
    road.uvLength = 9.0f;
    road.kerbWidth = 0.4f;
    road.kerbHeight = 0.14f;
    const std::vector<Vec3> roadPath = {{-90, 0, -14}, {-40, 0, -8}, {-12, 0, -5.5f}, {10, 0, -5.2f},
                                        {32, 0, -2}, {52, 0, 8}, {70, 0, 26}, {84, 0, 50}};
    auto roadMaterial = Lit(Color::White());
    roadMaterial->SetMainTexture(ProceduralTextures::RoadMarkings());
    auto& roadRenderer = Show(w, "Road", nullptr, Share(MeshBuilder::RoadStrip(roadPath, road)), roadMaterial, {0, 0, 0});
    // Replaces the single material that Show assigned with two, so the strip's second part stays
    // plain while the first carries the markings.
    roadRenderer.SetSharedMaterials({roadMaterial, Lit(Color::White())});
    roadRenderer.castShadows = false;

    // A pond on a sandy bank, a hand's breadth above the ground.
    auto water = std::make_shared<Material>(ShaderKind::Water, "Pond");
    auto& bank = Show(w, "PondBank", nullptr, Share(MeshBuilder::Cylinder(6.4f, 0.06f, 18)), Lit(Color::Hex(0xD8C48E)),
                      {16.5f, 0.03f, 3.0f});
    bank.castShadows = false;
    // The bank's top is at 0.06 and the water's at 0.095, so the water lies visibly above the
    // sand. Its smaller radius, 5.6 against 6.4, leaves a 0.8 wide shore around it.
    auto& pond = Show(w, "Pond", nullptr, Share(MeshBuilder::Cylinder(5.6f, 0.05f, 18)), water, {16.5f, 0.07f, 3.0f});
    pond.castShadows = false;

    // A plaza for the showcase.
    auto& plaza = Show(w, "Plaza", nullptr, Share(MeshBuilder::Box({21, 0.2f, 14}, Color::White(), 0.5f)),
                       [] {
                           auto m = Lit(Color::Hex(0xE4E0D8));
                           m->SetMainTexture(ProceduralTextures::Checker(128, 2, Color::Hex(0xFFFFFF), Color::Hex(0xD6D2CA)));
                           return m;
                       }(),
                       {0.5f, 0.1f, 9});
    plaza.castShadows = false;

    // Every builder on a pedestal.
    auto stone = Lit(Color::Hex(0x9AA0A8));
    const MeshPtr pedestal = Share(MeshBuilder::Box({1.8f, 0.5f, 1.8f}));
    // One row for each pedestal, so an exhibit's mesh, material and angle are kept together.
    struct Exhibit {
        const char* name;
        MeshPtr mesh;
        MaterialPtr material;
        Vec3 euler;
    };
    auto checker = Lit(Color::White());
    checker->SetMainTexture(ProceduralTextures::Checker(128, 4, Color::Hex(0xF2F2F2), Color::Hex(0x2C3E50)));
    auto stripes = Lit(Color::White(), 0.3f);
    stripes->SetMainTexture(ProceduralTextures::Stripes(128, 4, Color::Hex(0xF6C026), Color::Hex(0x222222)));
    const Exhibit exhibits[] = {
        {"BoxExhibit", Share(MeshBuilder::Box({1.2f, 1.2f, 1.2f})), Lit(Color::Hex(0xE8483B)), {0, 25, 0}},
        {"CheckerExhibit", Share(MeshBuilder::Box({1.2f, 1.2f, 1.2f})), checker, {0, -20, 0}},
        {"SphereExhibit", Share(MeshBuilder::Sphere(0.7f, 12, 8)), Lit(Color::Hex(0x3C8DDE), 0.8f), {}},
        {"WedgeExhibit", Share(MeshBuilder::Wedge({1.3f, 1.0f, 1.6f})), Lit(Color::Hex(0xF5B82E)), {0, 35, 0}},
        {"CylinderExhibit", Share(MeshBuilder::Cylinder(0.6f, 1.3f, 8)), stripes, {}},
    };
    // The bound must match the number of rows in exhibits.
    for (int i = 0; i < 5; ++i) {
        // The pedestals stand 3 units apart, from x = -4.2 to 7.8.
        const float x = -4.2f + i * 3.0f;
        Show(w, "Pedestal", nullptr, pedestal, stone, {x, 0.45f, 6.0f}).gameObject().layer = kDetailLayer;
        // A pedestal spans y 0.2 to 0.7. The 1.3 tall cylinder centred at 1.35 therefore starts
        // right at its top.
        Show(w, exhibits[i].name, nullptr, exhibits[i].mesh, exhibits[i].material, {x, 1.35f, 6.0f}, exhibits[i].euler)
            .gameObject()
            .layer = kDetailLayer;
    }

    // Tyres showing every tread pattern.
    const TyreParts tyre = MakeTyreParts(0.55f, 0.38f);
    auto wall = Lit(Color::Hex(0x3A3B40));
    auto rim = Lit(Color::Hex(0xC9CED6), 0.9f);
    // Indexed by tread number in the loop below, so it needs at least kTyreTreadCount colours.
    const Color tyreTints[] = {Color::Hex(0x3A3B40), Color::Hex(0x4A3A30), Color::Hex(0x30394A), Color::Hex(0x3F3F3F),
                               Color::Hex(0x51402A)};
    for (int i = 0; i < ProceduralTextures::kTyreTreadCount; ++i) {
        auto tread = Lit(tyreTints[i]);
        tread->SetMainTexture(ProceduralTextures::TyreTread(i));
        // Radius 0.55 plus the plaza's top at 0.2 stands the tyre on the floor. The tread material
        // is made per tyre, while meshes, wall and rim are shared.
        AddTyre(w, nullptr, tyre, {-2.8f + i * 1.3f, 0.55f + 0.2f, 2.6f}, {0, 28, 0}, tread, wall, rim);
    }

    // Sticker wall.
    auto wallMaterial = Lit(Color::Hex(0x33404F));
    Show(w, "StickerWall", nullptr, Share(MeshBuilder::Box({14, 3.2f, 0.3f})), wallMaterial, {3, 1.8f, 14.5f});
    // Indexed by motif, so a new sticker motif needs a colour here and another in the panel's
    // tints in BuildUi.
    const Color stickerColors[] = {Color::Hex(0xFFD23F), Color::Hex(0xFF6B35), Color::Hex(0x5BC0EB), Color::Hex(0xFFFFFF),
                                   Color::Hex(0x9BC53D), Color::Hex(0xE55934), Color::Hex(0xF7F7F7), Color::Hex(0xFF5D8F),
                                   Color::Hex(0xFAFAFA)};
    const MeshPtr decalPlane = Share(MeshBuilder::Plane({1, 1}));
    std::vector<MaterialPtr> stickerMaterials;
    for (int i = 0; i < kStickerMotifCount; ++i) {
        auto m = Decal(ProceduralTextures::Sticker(static_cast<StickerMotif>(i), 128, 7), stickerColors[i]);
        // Kept for the cars below, which pick materials by index up to 5, so there must be at
        // least six motifs.
        stickerMaterials.push_back(m);
        // The wall's front face is at z 14.35 and the stickers are at 14.33, just in front of it.
        // The -90 degree turn stands the flat plane up to face the camera's side.
        auto& r = Show(w, "Sticker" + std::to_string(i), nullptr, decalPlane, m, {-2.6f + i * 1.4f, 1.8f, 14.33f},
                       {-90, 0, 0}, {1.2f, 1, 1.2f});
        r.castShadows = false;
        r.gameObject().layer = kDetailLayer;
    }

    // Cars: a turntable one turned by an animator, others parked.
    const CarParts carParts = MakeCarParts();
    auto glass = Lit(Color::Hex(0x1D2A3A), 0.95f);
    // White leaves the tyre and hub colours stored in the wheel meshes' vertices as they are.
    auto rubber = Lit(Color::White(), 0.2f);
    SceneObject& turntable = Make(w, "Turntable", nullptr, {-1.5f, 0.2f, 10.5f});
    turntable.AddComponent<MeshRenderer>(Share(MeshBuilder::Cylinder(2.8f, 0.2f, 24)), Lit(Color::Hex(0x5E6670), 0.4f));
    // The car is a child of the turntable, so it turns along without an animation of its own. The
    // disc is 0.2 thick, which puts its top at local y 0.1, where the car stands.
    AddCar(w, &turntable, "ShowCar", carParts, {0, 0.1f, 0}, 0, Color::Hex(0xD7263D), glass, rubber, stickerMaterials[1]);
    auto spin = std::make_shared<AnimationClip>();
    spin->name = "Spin";
    // The empty path means the animator's own object. The keys are 120 degrees apart because 0 and
    // 360 are the same orientation, and the steps between them make the direction of the turn
    // plain. A full turn takes 12 seconds.
    spin->AddRotation("", {{0, {0, 0, 0}}, {4, {0, 120, 0}}, {8, {0, 240, 0}}, {12, {0, 360, 0}}});
    Animator& spinner = turntable.AddComponent<Animator>();
    spinner.clip = spin;
    // Starts 1.2 seconds into the clip, so the car is already at an angle in the first frame.
    spinner.SetNormalizedTime(0.1f);

    AddCar(w, nullptr, "ParkedCar", carParts, {6.8f, 0.2f, 3.2f}, -62, Color::Hex(0x1B98E0), glass, rubber,
           stickerMaterials[0]);

    // A lifter platform raised and lowered by an animator whose speed the "Speed"
    // parameter sets, as the truck's lifter is.
    SceneObject& lifter = Make(w, "Lifter", nullptr, {8.0f, 0.2f, 11.0f});
    auto metal = Lit(Color::Hex(0xA7AFB9), 0.6f);
    for (float x : {-1.6f, 1.6f})
        Show(w, "Post", &lifter, Share(MeshBuilder::Box({0.3f, 4.2f, 0.3f})), metal, {x, 2.1f, 1.9f}).gameObject().layer =
            kDetailLayer;
    // The name must match the path in the lift clip below, and the starting height of 0.3 matches
    // its first key.
    SceneObject& deck = Make(w, "Deck", &lifter, {0, 0.3f, 0});
    deck.AddComponent<MeshRenderer>(Share(MeshBuilder::Box({3.2f, 0.18f, 4.4f})), Lit(Color::Hex(0xF0A202)));
    // The deck is 0.18 thick, so its top is at local y 0.09. As a child of the deck, the car rides
    // up and down with it.
    AddCar(w, &deck, "LiftedCar", carParts, {0, 0.09f, 0}, 0, Color::Hex(0x2BB673), glass, rubber, stickerMaterials[5]);
    auto lift = std::make_shared<AnimationClip>();
    lift->name = "Lift";
    // The first and last keys are equal, so the deck comes back to where it started and a repeat
    // has no jump.
    lift->AddPosition("Deck", {{0, {0, 0.3f, 0}}, {3, {0, 2.4f, 0}}, {6, {0, 0.3f, 0}}});
    Animator& lifterAnimator = lifter.AddComponent<Animator>();
    lifterAnimator.clip = lift;
    lifterAnimator.speedParameter = "Speed";
    // A speed of 1 plays the clip at its own pace, 3 seconds up and 3 seconds down.
    lifterAnimator.SetFloat("Speed", 1.0f);
    // 0.35 of 6 seconds is 2.1 seconds, so the first frame catches the deck on its way up.
    lifterAnimator.SetNormalizedTime(0.35f);

    // The car carrier: merged boxes per material.
    {
        // The merged parts below point at this box, so it has to stay in scope while they are
        // combined.
        const Mesh box = MeshBuilder::Box({1, 1, 1});
        SceneObject& truck = Make(w, "Truck", nullptr, {18.5f, 0.0f, 13.5f}, {0, -105, 0});
        truck.AddComponent<MeshRenderer>(
            Share(MeshBuilder::Combine({
                {&box, Place({0, 1.9f, 5.2f}, {}, {2.5f, 2.2f, 2.2f})},
                {&box, Place({0, 1.3f, 6.45f}, {}, {2.4f, 1.0f, 0.4f})},
            })),
            Lit(Color::Hex(0xC0392B), 0.6f));
        // The cab's front face is at z 6.3 and the pane reaches 6.37, so it stands out in front of
        // the paint. The mesh is built around its own centre and the position is set on the object
        // afterwards.
        Make(w, "CabGlass", &truck, {0, 0, 0})
            .AddComponent<MeshRenderer>(Share(MeshBuilder::Box({2.3f, 0.8f, 0.1f})), glass)
            .gameObject()
            .transform()
            .SetLocalPosition({0, 2.45f, 6.32f});
        // The lower beam's top is at y 1.0 and the upper deck's at 3.37, and the two cars added
        // below use just these heights. The four posts run from 0.9 to 3.3, so they reach into
        // both levels. Moving a deck means changing its car's y as well.
        Make(w, "Frame", &truck, {0, 0, 0})
            .AddComponent<MeshRenderer>(Share(MeshBuilder::Combine({
                                            {&box, Place({0, 0.85f, 0}, {}, {2.3f, 0.3f, 10.0f})},
                                            {&box, Place({0, 3.3f, -0.6f}, {}, {2.5f, 0.14f, 8.2f})},
                                            {&box, Place({-1.15f, 2.1f, -4.4f}, {}, {0.16f, 2.4f, 0.16f})},
                                            {&box, Place({1.15f, 2.1f, -4.4f}, {}, {0.16f, 2.4f, 0.16f})},
                                            {&box, Place({-1.15f, 2.1f, 3.2f}, {}, {0.16f, 2.4f, 0.16f})},
                                            {&box, Place({1.15f, 2.1f, 3.2f}, {}, {0.16f, 2.4f, 0.16f})},
                                        })),
                                        metal);
        constexpr float kWheelRadius = 0.55f, kWheelWidth = 0.42f;
        const Mat4 onSide = Place({0, 0, 0}, {0, 0, 90});
        // A 14-sided tyre and a hub that is 0.04 wider are merged and then laid on their side, the
        // same way as the cars' wheels.
        const Mesh tyre = MeshBuilder::Cylinder(kWheelRadius, kWheelWidth, 14, Color::Hex(0x303136));
        const Mesh hub = MeshBuilder::Cylinder(0.3f, 0.46f, 8, Color::Hex(0xB9BFC7));
        Mesh truckWheel = MeshBuilder::Combine({{&tyre, Mat4(1.0f)}, {&hub, Mat4(1.0f)}});
        MeshBuilder::Transform(truckWheel, onSide);
        Mesh drum = MeshBuilder::Cylinder(kWheelRadius, kWheelWidth, 8);
        MeshBuilder::Transform(drum, onSide);
        std::vector<CombineInstance> wheels, drums;
        // Four axles with two wheels each make eight wheels in one mesh. The wheels and the shadow
        // drums go to the same places, so the shadow fits what is seen, and a centre height equal
        // to the radius puts them on the ground.
        for (float z : {-3.6f, -2.4f, 1.0f, 5.2f})
            for (float x : {-1.05f, 1.05f}) {
                wheels.push_back({&truckWheel, Place({x, kWheelRadius, z})});
                drums.push_back({&drum, Place({x, kWheelRadius, z})});
            }
        // Under the deck, out of the minimap's sight.
        MeshRenderer& truckWheels =
            Make(w, "TruckWheels", &truck, {0, 0, 0}).AddComponent<MeshRenderer>(Share(MeshBuilder::Combine(wheels)), rubber);
        truckWheels.gameObject().layer = kDetailLayer;
        // The eight plain drums replace the detailed wheels and hubs when shadows are drawn.
        truckWheels.shadowMesh = Share(MeshBuilder::Combine(drums));
        // Turned by 180 degrees, so the car faces the truck's rear.
        AddCar(w, &truck, "DeckCarLow", carParts, {0, 1.0f, -1.6f}, 180, Color::Hex(0xF5F5F5), glass, rubber,
               stickerMaterials[3]);
        AddCar(w, &truck, "DeckCarHigh", carParts, {0, 3.37f, -1.0f}, 180, Color::Hex(0x7B2CBF), glass, rubber,
               stickerMaterials[2]);
    }

    // Sprites: a poster showing the splash picture, and a billboard sign.
    SceneObject& poster = Make(w, "Poster", nullptr, {-9.5f, 4.4f, 16.5f}, {0, -18, 0});
    SpriteRenderer& posterSprite = poster.AddComponent<SpriteRenderer>();
    posterSprite.texture = splashPicture;
    // Twice as wide as high, the same shape as the 512 by 256 splash texture, so the picture isn't
    // stretched.
    posterSprite.size = {8, 4};
    // The post is 2.4 tall from the ground, and the poster's lower edge is at 4.4 - 2 = 2.4, so
    // the picture rests on its top.
    Show(w, "PosterPost", nullptr, Share(MeshBuilder::Box({0.25f, 2.4f, 0.25f})), metal, {-9.5f, 1.2f, 16.6f})
        .gameObject()
        .layer = kDetailLayer;
    // A parking sign: a blue disc with a white letter in front, both facing the camera.
    SceneObject& sign = Make(w, "ParkingSign", nullptr, {11.6f, 2.6f, -0.6f});
    SpriteRenderer& plate = sign.AddComponent<SpriteRenderer>();
    plate.texture = ProceduralTextures::Disc(128);
    plate.color = Color::Hex(0x2D7FF9);
    plate.size = {1.0f, 1.0f};
    plate.billboard = true;
    // A child at the plate's own position, so both sprites are equally far from the camera.
    SpriteRenderer& letter = Make(w, "Letter", &sign, {0, 0, 0}).AddComponent<SpriteRenderer>();
    letter.texture = ProceduralTextures::Text("P", 96, Color::White(), true, 10);
    letter.size = {0.52f, 0.65f};
    letter.billboard = true;
    // With no depth difference between letter and plate, this higher order is what puts the letter
    // on top.
    letter.sortingOrder = 1;
    Show(w, "SignPost", nullptr, Share(MeshBuilder::Cylinder(0.07f, 2.0f, 6)), metal, {11.6f, 1.0f, -0.6f})
        .gameObject()
        .layer = kDetailLayer;

    // Light rain, so the scene stays readable.
    ParticleRain& rain = Make(w, "Rain", nullptr, {0, 0, 0}).AddComponent<ParticleRain>();
    rain.intensity = 0.6f;

    // Sky insets: the same sky at exposure 1 and 1.4 (the lightning flash), each camera
    // with its own copy of the material, seeing nothing but the sky.
    const float exposures[] = {1.0f, 1.4f};
    for (int i = 0; i < 2; ++i) {
        SceneObject& o = Make(w, i == 0 ? "SkyCamera1" : "SkyCamera14", nullptr, {0, 2, 0}, {-22, 40, 0});
        Camera& c = o.AddComponent<Camera>();
        c.depth = 1.0f + i;
        // The rectangles are fractions of the screen. The second starts 0.113 to the right of the
        // first and each is 0.108 wide, which leaves a gap of 0.005. The captions in BuildUi
        // repeat these numbers and must change with them.
        c.rect = {0.77f + i * 0.113f, 0.735f, 0.108f, 0.24f};
        // An empty mask matches no layer, so the inset draws no scene objects.
        c.cullingMask = 0;
        c.fieldOfView = 70;
        // Cloned so that setting the exposure changes neither the main sky nor the other inset.
        c.skybox = sky->Clone();
        c.skybox->SetFloat("_Exposure", exposures[i]);
    }
}

// --- UI ----------------------------------------------------------------------------------------

SceneObject& UiNode(World& w, const std::string& name, SceneObject* parent, float x, float y, float width, float height) {
    SceneObject& o = w.CreateObject(name, parent);
    RectTransform& rt = o.AddComponent<RectTransform>();
    // Positions from the parent's top-left corner, y down, as a layout is read.
    rt.SetPoint({0, 1}, {x, -y}, {width, height}, Vec2{0, 1});
    return o;
}

// A radius of 0 keeps the corners square. The image is returned so callers can add a texture or a
// fill.
Image& AddImage(SceneObject& o, Color c, float radius = 0) {
    Image& img = o.AddComponent<Image>();
    img.color = c;
    img.cornerRadius = radius;
    return img;
}

// The game's label, without its drop shadow: the showcase shows plain text first.
Text& AddLabel(SceneObject& o, const std::string& text, float size, Color c, TextAnchor anchor = TextAnchor::MiddleLeft,
               bool bold = false) {
    Text& t = ui::Label(o, text, size, anchor, c, bold);
    t.shadow = false;
    return t;
}

// The size is fixed at 104 by 44, and callers space their buttons by it. With showPressed set no
// Button component is added, so the interactable argument has no effect and nothing changes the
// tint later.
SceneObject& MakeButton(World& w, const std::string& name, SceneObject* parent, float x, float y, const std::string& label,
                        bool interactable, bool showPressed) {
    SceneObject& o = UiNode(w, name, parent, x, y, 104, 44);
    Image& img = AddImage(o, Color::Hex(0xF39C33), 10);
    if (showPressed) {
        // How a held button looks: the pressed tint, kept still for the picture.
        img.tint = ColorBlock{}.pressed;
    } else {
        Button& b = o.AddComponent<Button>();
        b.interactable = interactable;
    }
    SceneObject& text = w.CreateObject("Text", &o);
    // The caption covers the whole face, so centring the text centres it on the button.
    text.AddComponent<RectTransform>().SetFill();
    AddLabel(text, label, 19, Color::Hex(0x1E1E24), TextAnchor::MiddleCenter, true);
    return o;
}

// Builds the tree a Slider works on: a background, a fill inside its own area and a handle inside
// another. The areas stretch over the track, and the slider moves the fill and the handle within
// them.
SceneObject& MakeSlider(World& w, const std::string& name, SceneObject* parent, float x, float y, float width, float height,
                        bool vertical, float value) {
    SceneObject& o = UiNode(w, name, parent, x, y, width, height);
    SceneObject& background = w.CreateObject("Background", &o);
    background.AddComponent<RectTransform>().SetFill();
    // Half of the thinner side gives fully round ends: a 300 by 16 track gets a radius of 8. The
    // fill uses the same value so its ends match.
    AddImage(background, Color::Hex(0x2B3340), std::min(width, height) * 0.5f);
    SceneObject& fillArea = w.CreateObject("Fill Area", &o);
    fillArea.AddComponent<RectTransform>().SetFill();
    SceneObject& fill = w.CreateObject("Fill", &fillArea);
    RectTransform& fillRect = fill.AddComponent<RectTransform>();
    fillRect.SetFill();
    AddImage(fill, Color::Hex(0x4FB0FF), std::min(width, height) * 0.5f);
    SceneObject& handleArea = w.CreateObject("Handle Slide Area", &o);
    handleArea.AddComponent<RectTransform>().SetFill();
    SceneObject& handle = w.CreateObject("Handle", &handleArea);
    RectTransform& handleRect = handle.AddComponent<RectTransform>();
    handleRect.SetFill();
    // The handle spans the track's thickness plus a margin, and as much along it.
    const float knob = std::min(width, height) + 12;
    // The handle is stretched over the track, so across it the size is the track's thickness plus
    // this delta. For a 16 thick horizontal track that is 16 + 12 = 28, equal to the knob length
    // of 28 along it, which makes the handle square.
    handleRect.sizeDelta = vertical ? Vec2{12, knob} : Vec2{knob, 12};
    Image& knobImage = AddImage(handle, Color::White());
    knobImage.texture = ProceduralTextures::Disc(64);
    // Keeps the disc round even if the handle's rectangle isn't square.
    knobImage.preserveAspect = true;
    Slider& s = o.AddComponent<Slider>();
    s.direction = vertical ? Slider::Direction::BottomToTop : Slider::Direction::LeftToRight;
    s.fillRect = &fillRect;
    s.handleRect = &handleRect;
    s.targetGraphic = &knobImage;
    // Comes last, when the direction and both rectangles are in place, and sets the value without
    // telling change listeners.
    s.SetValueWithoutNotify(value);
    return o;
}

// Records one immediate-mode label each frame.
class GalleryOnGui : public Component {
public:
    void OnGUI() override {
        GUIStyle style;
        style.alignment = TextAnchor::UpperCenter;
        style.fontSize = 18;
        style.textColor = Color::Hex(0xFFE066);
        // Read again on each call, so the label follows a resized window. At a width of 1280 its
        // area starts at x = 600.
        const float w = static_cast<float>(Screen::width());
        GUI::Label(Rect{w * 0.5f - 40, 8, 420, 28}, "GUI.Label: immediate-mode text on top", style);
    }
};

// Lays out the panel from top to bottom with y as a running cursor, then adds the minimap and the
// inset captions directly to the canvas. Panel positions are relative to the panel, not to the
// screen.
void BuildUi(World& w, const std::shared_ptr<Texture>& splashPicture) {
    const Color ink = Color::Hex(0xF4F6FA);
    SceneObject& canvasObject = w.CreateObject("GalleryCanvas");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<GalleryOnGui>();

    // Opaque, so the scene behind it need not be drawn.
    SceneObject& panel = UiNode(w, "Panel", &canvasObject, 12, 12, 396, 696);
    const Color slate = Color::Hex(0x222833);
    AddImage(panel, slate, 16);

    Text& title = AddLabel(UiNode(w, "Title", &panel, 18, 12, 360, 40), "Brevlo render gallery", 30, ink,
                           TextAnchor::MiddleLeft, true);
    title.outline = true;
    title.outlineColor = Color::Hex(0x0B1020);

    float y = 58;
    // The size also selects the style in the loop: 26 and up is bold, 26 gets a shadow and 34 an
    // outline. These whole numbers are exact as floats, so comparing them with == works.
    const std::pair<float, const char*> sizes[] = {{14, "Text 14: the quick brown fox"}, {20, "Text 20 regular"},
                                                   {26, "Text 26 with shadow"}, {34, "Text 34 outline"}};
    for (const auto& [size, words] : sizes) {
        Text& t = AddLabel(UiNode(w, "Size" + std::to_string(static_cast<int>(size)), &panel, 18, y, 360, size + 6), words,
                           size, ink, TextAnchor::MiddleLeft, size >= 26);
        if (size == 26) t.shadow = true;
        if (size == 34) {
            t.outline = true;
            t.outlineColor = Color::Hex(0xD7263D);
            t.outlineWidth = 2.5f;
        }
        // A row is size + 6 high, which leaves 6 units before the next one. Size 14 starts at 58
        // and ends at 78, and the next row starts at 84.
        y += size + 12;
    }

    y += 4;
    MakeButton(w, "NormalButton", &panel, 18, y, "Normal", true, false);
    // The buttons are 116 apart and 104 wide, which leaves 12 between them.
    MakeButton(w, "PressedButton", &panel, 134, y, "Pressed", true, true);
    MakeButton(w, "DisabledButton", &panel, 250, y, "Disabled", false, false);
    y += 60;

    AddLabel(UiNode(w, "SliderLabel", &panel, 18, y, 300, 20), "Sliders", 16, Color::Hex(0xAFC3D9));
    MakeSlider(w, "HorizontalSlider", &panel, 24, y + 30, 300, 16, false, 0.65f);
    // At 120 high this slider reaches well past the 64 that y advances. It stands at x = 364, to
    // the right of the filled images, whose last ring ends at 344.
    MakeSlider(w, "VerticalSlider", &panel, 364, y + 4, 14, 120, true, 0.4f);
    y += 64;

    AddLabel(UiNode(w, "FillLabel", &panel, 18, y, 300, 20), "Filled images", 16, Color::Hex(0xAFC3D9));
    y += 26;
    SceneObject& hbarBack = UiNode(w, "HBarBack", &panel, 18, y, 118, 18);
    AddImage(hbarBack, Color::Hex(0x2B3340), 6);
    // The bar is as large as its dark back and lies right over it, so the back shows where the
    // fill stops. At 0.3 the green part is about 35 of 118 units.
    Image& hbar = AddImage(UiNode(w, "HBar", &hbarBack, 0, 0, 118, 18), Color::Hex(0x58D68D), 6);
    hbar.fillMethod = Image::FillMethod::Horizontal;
    hbar.SetFillAmount(0.3f);
    SceneObject& vbarBack = UiNode(w, "VBarBack", &panel, 146, y, 18, 64);
    AddImage(vbarBack, Color::Hex(0x2B3340), 6);
    Image& vbar = AddImage(UiNode(w, "VBar", &vbarBack, 0, 0, 18, 64), Color::Hex(0xF4D03F), 6);
    vbar.fillMethod = Image::FillMethod::Vertical;
    vbar.SetFillAmount(0.6f);
    const float amounts[] = {0.25f, 0.5f, 0.75f};
    const Color radialColors[] = {Color::Hex(0xEC7063), Color::Hex(0x5DADE2), Color::Hex(0xAF7AC5)};
    // One ring texture serves the faint backs and the coloured sweeps, so the sweep lies exactly
    // on its track.
    const auto ring = ProceduralTextures::Disc(128, 0.55f);
    for (int i = 0; i < 3; ++i) {
        SceneObject& back = UiNode(w, "RadialBack" + std::to_string(i), &panel, 176 + i * 58, y, 52, 52);
        // Nearly transparent white, so the part the sweep doesn't cover still reads as a ring.
        AddImage(back, Color{1, 1, 1, 0.15f}).texture = ring;
        Image& radial = AddImage(UiNode(w, "Radial" + std::to_string(i), &back, 0, 0, 52, 52), radialColors[i]);
        radial.texture = ring;
        radial.fillMethod = Image::FillMethod::Radial360;
        radial.fillOrigin = Image::RadialTop;
        radial.SetFillAmount(amounts[i]);
    }
    Image& square = AddImage(UiNode(w, "RadialSquare", &panel, 18, y + 26, 38, 38), Color::Hex(0xF0B27A), 8);
    square.fillMethod = Image::FillMethod::Radial360;
    square.fillOrigin = Image::RadialLeft;
    // Sweeps the other way round from the left edge, so the panel shows a second origin and
    // direction next to the clockwise rings.
    square.fillClockwise = false;
    square.SetFillAmount(0.66f);
    y += 78;

    SceneObject& group = UiNode(w, "HalfAlphaGroup", &panel, 18, y, 360, 64);
    // The group's alpha applies to its children too, so the text and the button fade with the
    // background without having their own colours changed.
    group.AddComponent<CanvasGroup>().alpha = 0.5f;
    AddImage(group, Color::Hex(0x5D6D7E), 10);
    AddLabel(UiNode(w, "GroupText", &group, 12, 6, 226, 52), "CanvasGroup alpha 0.5", 19, ink, TextAnchor::MiddleLeft, true);
    MakeButton(w, "GroupButton", &group, 244, 10, "Button", true, false);
    y += 76;

    AddLabel(UiNode(w, "StickerLabel", &panel, 18, y, 300, 20), "Textures: splash, stickers", 16, Color::Hex(0xAFC3D9));
    y += 24;
    // 170 by 85 has the texture's 2:1 shape, so keeping the aspect leaves no empty border.
    Image& splash = AddImage(UiNode(w, "Splash", &panel, 18, y, 170, 85), Color::White());
    splash.texture = splashPicture;
    splash.preserveAspect = true;
    // Needs an entry for each sticker motif, since the loop below indexes it by motif number.
    const Color tints[] = {Color::Hex(0xFFD23F), Color::Hex(0xFF6B35), Color::Hex(0x5BC0EB), Color::Hex(0xFFFFFF),
                           Color::Hex(0x9BC53D), Color::Hex(0xE55934), Color::Hex(0xC9ADA7), Color::Hex(0xFF5D8F),
                           Color::Hex(0xFAFAFA)};
    for (int i = 0; i < kStickerMotifCount; ++i) {
        // Five icons to a row: motif 7 gives column 2 and row 1, so it lands at x = 270 and 42
        // below the first row.
        const int col = i % 5, row = i / 5;
        Image& s = AddImage(UiNode(w, "StickerIcon" + std::to_string(i), &panel, 198 + col * 36, y + row * 42, 34, 34),
                            tints[i]);
        s.texture = ProceduralTextures::Sticker(static_cast<StickerMotif>(i), 96, 3);
    }

    // Minimap: an orthographic camera above the plaza drawing into a render texture,
    // shown by a raw image in the corner.
    auto minimapTexture = std::make_shared<RenderTexture>(256, 256);
    // High above the scene and pitched 90 degrees, so it looks straight down.
    SceneObject& mapCam = Make(w, "MinimapCamera", nullptr, {4, 60, 6}, {90, 0, 0});
    Camera& mc = mapCam.AddComponent<Camera>();
    mc.orthographic = true;
    mc.orthographicSize = 22;
    mc.targetTexture = minimapTexture;
    mc.clearFlags = CameraClearFlags::SolidColor;
    mc.backgroundColor = Color::Hex(0x35523A);
    // Lower than the insets' depths of 1 and 2, so the map is drawn ahead of them.
    mc.depth = -1;
    // With kDetailLayer at 1 this clears bit 1 and keeps the other layers. A small part left off
    // that layer would show up on the map.
    mc.cullingMask = ~(1u << kDetailLayer);
    mc.renderShadows = false;
    SceneObject& mapFrame = w.CreateObject("MinimapFrame", &canvasObject);
    // Anchor and pivot are both the bottom-right corner, so -16 and 16 move the frame inwards from
    // that corner.
    mapFrame.AddComponent<RectTransform>().SetPoint({1, 0}, {-16, 16}, {212, 212}, Vec2{1, 0});
    AddImage(mapFrame, slate, 14);
    SceneObject& map = w.CreateObject("Minimap", &mapFrame);
    // An inset of 6 on each side of the 212 frame leaves a 200 by 200 picture, square like the 256
    // by 256 texture.
    map.AddComponent<RectTransform>().SetStretch({0, 0}, {1, 1}, {6, 6}, {-6, -6});
    map.AddComponent<RawImage>().texture = minimapTexture;
    SceneObject& mapLabel = w.CreateObject("MinimapLabel", &mapFrame);
    mapLabel.AddComponent<RectTransform>().SetPoint({0, 1}, {10, -8}, {190, 24}, Vec2{0, 1});
    Text& mapText = AddLabel(mapLabel, "Minimap (render texture)", 15, ink, TextAnchor::UpperLeft, true);
    mapText.outline = true;

    // Captions under the sky insets.
    const char* captions[] = {"Exposure 1.0", "Exposure 1.4"};
    for (int i = 0; i < 2; ++i) {
        SceneObject& cap = w.CreateObject("SkyCaption" + std::to_string(i), &canvasObject);
        // Anchored at the lower-left corner of the matching inset's rectangle, then moved 3 units
        // in, so the caption stays with its inset when the screen size changes.
        cap.AddComponent<RectTransform>().SetPoint({0.77f + i * 0.113f, 0.735f}, {3, 3}, {140, 20}, Vec2{0, 0});
        Text& t = AddLabel(cap, captions[i], 15, ink, TextAnchor::LowerLeft, true);
        t.shadow = true;
        t.shadowColor = Color{0, 0, 0, 0.8f};
    }
}

}  // namespace

// The settings are reset first because they are global and BuildWorld sets just some of them, so
// the others would keep whatever an earlier scene left there. The build scope stays open until
// both halves have been made.
void RenderGallery::Build(World& world) {
    RenderSettings::Reset();
    World::BuildScope scope(world);
    // One splash picture for the poster and the panel.
    const std::shared_ptr<Texture> splash = ProceduralTextures::Splash(512, 256);
    BuildWorld(world, splash);
    BuildUi(world, splash);
}

}  // namespace brevlo
