#include "scenes/vehicles/CarCarrier.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "garage/CarModels.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace brevlo {

using namespace platform;

namespace {

constexpr Color kCabPaint = Color::Hex(0xd62828);
constexpr Color kSteel = Color::Hex(0x5c6770);
constexpr Color kDeck = Color::Hex(0x8d99ae);
constexpr Color kDark = Color::Hex(0x22262b);
constexpr Color kGlass = Color::Hex(0x9ad1f5);
constexpr Color kChrome = Color::Hex(0xd9dde2);
constexpr Color kLamp = Color::Hex(0xfff3b0);
constexpr Color kStripe = Color::Hex(0xfca311);

Mat4 At(Vec3 position, float yawDegrees = 0, float pitchDegrees = 0) {
    Mat4 m = glm::translate(Mat4(1.0f), position);
    if (yawDegrees != 0) m = glm::rotate(m, glm::radians(yawDegrees), kUp);
    if (pitchDegrees != 0) m = glm::rotate(m, glm::radians(pitchDegrees), kRight);
    return m;
}

void AddBox(Mesh& into, Vec3 size, Vec3 centre, Color color) {
    MeshBuilder::Append(into, MeshBuilder::Box(size, color), At(centre));
}

std::shared_ptr<Material> VertexColoured() {
    static std::shared_ptr<Material> material = Material::Create(ShaderKind::Lit, Color::White(), "CarCarrier");
    return material;
}

SceneObject& Part(World& world, SceneObject& parent, const std::string& name, Mesh mesh) {
    SceneObject& o = world.CreateObject(name, &parent);
    o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), VertexColoured());
    return o;
}

void AddCollider(World& world, SceneObject& parent, const std::string& name, Vec3 size, Vec3 centre,
                 float pitchDegrees = 0) {
    SceneObject& o = world.CreateObject(name, &parent);
    o.transform().SetLocalPosition(centre);
    o.transform().SetLocalEulerAngles({pitchDegrees, 0, 0});
    o.AddComponent<BoxCollider>(size);
}

// Cab, chassis, both decks and their pillars, wheels: everything that never moves.
// `drawn` is what the cameras see; `caster` casts the body's shadow, with eight-sided
// wheels and no hubs, which the shadow map cannot tell from the drawn ones.
struct BodyMeshes {
    Mesh drawn, caster;
};

BodyMeshes BuildBodyMeshes() {
    constexpr float half = CarCarrier::kLength / 2;
    constexpr float w = CarCarrier::kWidth;
    Mesh m;
    // Chassis rails and the cab over the front axle.
    AddBox(m, {1.0f, 0.35f, CarCarrier::kLength + 3.5f}, {0, 0.85f, 1.75f}, kDark);
    AddBox(m, {w, 2.3f, 2.8f}, {0, 2.25f, half + 2.0f}, kCabPaint);
    AddBox(m, {w * 0.96f, 0.9f, 0.08f}, {0, 2.75f, half + 3.41f}, kGlass);   // windscreen
    AddBox(m, {0.08f, 0.8f, 1.4f}, {w / 2, 2.75f, half + 2.4f}, kGlass);     // side windows
    AddBox(m, {0.08f, 0.8f, 1.4f}, {-w / 2, 2.75f, half + 2.4f}, kGlass);
    AddBox(m, {w * 0.9f, 0.5f, 0.12f}, {0, 1.35f, half + 3.42f}, kChrome);   // grille
    AddBox(m, {0.4f, 0.25f, 0.1f}, {w / 2 - 0.35f, 1.3f, half + 3.45f}, kLamp);
    AddBox(m, {0.4f, 0.25f, 0.1f}, {-w / 2 + 0.35f, 1.3f, half + 3.45f}, kLamp);
    AddBox(m, {w, 0.25f, 0.6f}, {0, 0.85f, half + 3.2f}, kDark);             // bumper
    AddBox(m, {w * 0.95f, 0.7f, 2.2f}, {0, 3.7f, half + 1.7f}, kCabPaint);   // sleeper roof
    // Lower deck in two halves around the lifter well, upper deck with a gap above it.
    constexpr float well = 2.7f;  // half-length of the lifter well
    AddBox(m, {w, 0.16f, half - well}, {0, CarCarrier::kLowerDeckY - 0.08f, (half + well) / 2}, kDeck);
    AddBox(m, {w, 0.16f, half - well}, {0, CarCarrier::kLowerDeckY - 0.08f, -(half + well) / 2}, kDeck);
    AddBox(m, {w, 0.16f, half - well}, {0, CarCarrier::kUpperDeckY - 0.08f, (half + well) / 2}, kDeck);
    AddBox(m, {w, 0.16f, half - well}, {0, CarCarrier::kUpperDeckY - 0.08f, -(half + well) / 2}, kDeck);
    // Side rails on both decks and the pillars that carry the upper one.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (w / 2 - 0.06f);
        AddBox(m, {0.12f, 0.12f, CarCarrier::kLength}, {x, CarCarrier::kLowerDeckY + 0.35f, 0}, kStripe);
        AddBox(m, {0.12f, 0.12f, CarCarrier::kLength}, {x, CarCarrier::kUpperDeckY + 0.35f, 0}, kStripe);
        for (float z : {-half + 0.2f, -well - 0.2f, well + 0.2f, half - 0.2f})
            AddBox(m, {0.16f, CarCarrier::kUpperDeckY - 0.9f, 0.16f}, {x, (CarCarrier::kUpperDeckY + 0.9f) / 2, z}, kSteel);
    }
    // Wheels: two axles under the cab, three under the trailer's rear half.
    BodyMeshes body;
    body.caster = m;
    body.drawn = std::move(m);
    const Mesh tyre = MeshBuilder::Cylinder(0.55f, 0.45f, 14, kDark);
    const Mesh hub = MeshBuilder::Cylinder(0.25f, 0.47f, 10, kChrome);
    const Mesh drum = MeshBuilder::Cylinder(0.55f, 0.45f, 8, kDark);
    for (float z : {half + 2.2f, half + 0.6f, -half + 1.2f, -half + 2.5f, -half + 3.8f}) {
        for (float side : {-1.0f, 1.0f}) {
            const Mat4 place = At({side * (w / 2 - 0.15f), 0.55f, z}) * glm::rotate(Mat4(1.0f), glm::half_pi<float>(), kForward);
            MeshBuilder::Append(body.drawn, tyre, place);
            MeshBuilder::Append(body.drawn, hub, place);
            MeshBuilder::Append(body.caster, drum, place);
        }
    }
    return body;
}

Mesh RampMesh() {
    // A wedge rising from the ground behind the truck to the lower deck's rear edge.
    Mesh m = MeshBuilder::Wedge({CarCarrier::kWidth * 0.9f, CarCarrier::kLowerDeckY, CarCarrier::kRampLength}, kSteel);
    for (int i = 0; i < 6; ++i) {
        const float t = (i + 0.5f) / 6;
        AddBox(m, {CarCarrier::kWidth * 0.9f, 0.05f, 0.12f},
               {0, -CarCarrier::kLowerDeckY / 2 + t * CarCarrier::kLowerDeckY + 0.02f,
                -CarCarrier::kRampLength / 2 + t * CarCarrier::kRampLength},
               kStripe);
    }
    return m;
}

// One display slot: a model per car number, all hidden until the director shows one.
SceneObject& DisplaySlot(World& world, SceneObject& parent, const std::string& name, Vec3 at, CarLookRole role,
                         TovoVehicleData& looks, bool withCars) {
    SceneObject& slot = world.CreateObject(name, &parent);
    slot.transform().SetLocalPosition(at);
    for (int car = 1; withCars && car <= 5; ++car) {
        SceneObject& model = CarModels::BuildDressed(world, car, role, looks, &slot);
        model.SetActive(false);
    }
    return slot;
}

}  // namespace

CarCarrier CarCarrier::Build(World& world, const std::string& name, TovoVehicleData& looks, SceneObject* parent,
                             bool drivable, bool displayCars) {
    CarCarrier truck;
    SceneObject& root = world.CreateObject(name, parent);
    truck.root = &root;
    constexpr float half = kLength / 2;

    BodyMeshes bodyMeshes = BuildBodyMeshes();
    SceneObject& body = Part(world, root, "Body", std::move(bodyMeshes.drawn));
    body.GetComponent<MeshRenderer>()->shadowMesh = std::make_shared<Mesh>(std::move(bodyMeshes.caster));
    // The decks carry cars: their colliders are solid boxes just under each surface.
    AddCollider(world, body, "LowerDeckFront", {kWidth, 0.3f, half - 2.7f}, {0, kLowerDeckY - 0.15f, (half + 2.7f) / 2});
    AddCollider(world, body, "LowerDeckRear", {kWidth, 0.3f, half - 2.7f}, {0, kLowerDeckY - 0.15f, -(half + 2.7f) / 2});
    AddCollider(world, body, "UpperDeckFront", {kWidth, 0.3f, half - 2.7f}, {0, kUpperDeckY - 0.15f, (half + 2.7f) / 2});
    AddCollider(world, body, "UpperDeckRear", {kWidth, 0.3f, half - 2.7f}, {0, kUpperDeckY - 0.15f, -(half + 2.7f) / 2});
    AddCollider(world, body, "Cab", {kWidth, 3.2f, 3.6f}, {0, 2.2f, half + 1.8f});
    // Low side walls keep a careless driver on the deck.
    for (float side : {-1.0f, 1.0f}) {
        AddCollider(world, body, side < 0 ? "WallLeft" : "WallRight", {0.1f, 0.5f, kLength},
                    {side * (kWidth / 2 + 0.05f), kLowerDeckY + 0.25f, 0});
    }

    SceneObject& ramp = Part(world, root, "Ramp", RampMesh());
    ramp.transform().SetLocalPosition({0, kLowerDeckY / 2, -half - kRampLength / 2});
    // The wedge rises towards its own +z, which is the deck's edge here.
    if (drivable) {
        // Stowed: folded up against the rear of the decks.
        ramp.transform().SetLocalPosition({0, kLowerDeckY + 1.6f, -half - 0.4f});
        ramp.transform().SetLocalEulerAngles({-80, 0, 0});
    } else {
        // The sloped surface as a thin box tilted to the ramp's angle.
        const float angle = glm::degrees(std::atan2(kLowerDeckY, kRampLength));
        const float slopeLength = std::sqrt(kLowerDeckY * kLowerDeckY + kRampLength * kRampLength);
        SceneObject& surface = world.CreateObject("RampSurface", &root);
        surface.transform().SetLocalPosition({0, kLowerDeckY / 2 - 0.1f, -half - kRampLength / 2});
        surface.transform().SetLocalEulerAngles({-angle, 0, 0});
        surface.AddComponent<BoxCollider>(Vec3{kWidth * 0.9f, 0.2f, slopeLength});
    }

    // The lifter: a platform in the lower deck's well, raised by the animator.
    SceneObject& lifter = world.CreateObject("Lifter", &root);
    truck.lifter = &lifter;
    {
        Mesh platformMesh = MeshBuilder::Box({kWidth * 0.92f, 0.16f, 5.2f}, kStripe);
        for (float side : {-1.0f, 1.0f})
            AddBox(platformMesh, {0.1f, 0.3f, 5.2f}, {side * kWidth * 0.44f, 0.2f, 0}, kDark);
        SceneObject& deck = Part(world, lifter, "Platform", std::move(platformMesh));
        deck.transform().SetLocalPosition({0, -0.08f, 0});
        lifter.transform().SetLocalPosition({0, kLowerDeckY, 0});
        if (drivable) {
            // Locked: the platform is part of the lower deck.
            AddCollider(world, lifter, "LockedPlatform", {kWidth, 0.3f, 5.2f}, {0, -0.15f, 0});
        } else {
            lifter.AddComponent<Rigidbody>(800.0f, true);
            lifter.AddComponent<BoxCollider>(Vec3{kWidth * 0.92f, 0.16f, 5.2f}, Vec3{0, -0.08f, 0});
        }
        // Scissor arms under the platform, drawn as two crossed bars per side.
        Mesh arms;
        for (float side : {-1.0f, 1.0f}) {
            MeshBuilder::Append(arms, MeshBuilder::Box({0.1f, 0.1f, 4.0f}, kSteel), At({side * 1.0f, -0.6f, 0}, 0, 14));
            MeshBuilder::Append(arms, MeshBuilder::Box({0.1f, 0.1f, 4.0f}, kSteel), At({side * 1.0f, -0.6f, 0}, 0, -14));
        }
        Part(world, lifter, "Arms", std::move(arms));
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Lift";
    clip->loop = false;
    clip->length = kLifterSeconds;
    clip->AddPosition("Lifter", {{0.0f, {0, kLowerDeckY, 0}}, {kLifterSeconds, {0, kUpperDeckY, 0}}});
    Animator& animator = root.AddComponent<Animator>();
    animator.clip = clip;
    animator.speedParameter = "Speed";
    animator.SetFloat("Speed", 0);
    animator.SetFloat("speed", 0);
    truck.lifterAnimator = &animator;

    // Display cars: lower deck front and rear, the lifter, upper deck positions.
    const Vec3 slotAt[8] = {{0, kLowerDeckY, 5.4f},  {0, kLowerDeckY, -5.6f}, {0, kUpperDeckY, 5.4f},
                            {0, kUpperDeckY, -5.6f}, {0, 0, 0},               {0, kUpperDeckY, 0.2f},
                            {0, kLowerDeckY, 0.2f},  {0, kUpperDeckY, -5.6f}};
    const CarLookRole slotRole[8] = {CarLookRole::DisplaySlot1, CarLookRole::DisplaySlot1, CarLookRole::DisplaySlot1,
                                     CarLookRole::DisplaySlot1, CarLookRole::DisplaySlot1, CarLookRole::DisplaySlot2,
                                     CarLookRole::DisplaySlot1, CarLookRole::DeckSlot2};
    for (int i = 0; i < 8; ++i) {
        SceneObject& holder = i == 4 ? lifter : root;
        truck.deckSlots.push_back(
            &DisplaySlot(world, holder, "DeckSlot" + std::to_string(i), slotAt[i], slotRole[i], looks, displayCars));
    }

    // Lifter points: where the lifter's load must arrive; the top of the lift is entry 4.
    for (int i = 0; i < 8; ++i) {
        SceneObject& point = world.CreateObject("LifterPoint" + std::to_string(i), &root);
        point.SetTag("LifterPoint");
        const float y = i == 4 || i == 1 || i == 7 ? kUpperDeckY + 0.1f : kLowerDeckY + 0.6f + 0.3f * i;
        point.transform().SetLocalPosition({0, y, 0});
        point.AddComponent<BoxCollider>(Vec3{1.2f, 0.3f, 1.2f}).SetTrigger(true);
        Mesh ring = MeshBuilder::Cylinder(1.3f, 0.04f, 24, Color::Hex(0x4cc9f0, 0.6f), true);
        auto marker = Material::Create(ShaderKind::Transparent, Color::Hex(0x4cc9f0, 0.55f), "LifterPointMarker");
        SceneObject& visual = world.CreateObject("Marker", &point);
        visual.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(ring)), marker).castShadows = false;
        truck.lifterPoints.push_back(&point);
        point.SetActive(false);
    }

    SceneObject& cars = world.CreateObject("Cars", &root);
    cars.transform().SetLocalPosition({0, kUpperDeckY, 5.4f});
    for (int car = 1; displayCars && car <= 5; ++car)
        CarModels::BuildDressed(world, car, CarLookRole::DisplaySlot1, looks, &cars).SetActive(false);
    truck.cars = &cars;

    SceneObject& rotateCam = world.CreateObject("RotateCam", &root);
    rotateCam.transform().SetLocalPosition({9.0f, 7.0f, -12.0f});
    rotateCam.transform().LookAt(rotateCam.transform().parent()->TransformPoint({0, 2.5f, 0}));
    rotateCam.AddComponent<Camera>();
    rotateCam.SetActive(false);
    truck.rotateCam = &rotateCam;
    return truck;
}

}  // namespace brevlo
