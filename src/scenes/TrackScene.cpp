/*
 * Builds a drivable test track entirely by code: ground and roads, a ramp up to a railed deck with
 * a finish box, a pond, vehicles, a pedestrian, a camera and on-screen controls. The track::
 * constants place the ramp, deck, finish, pond and starting spots, so changing one moves
 * everything derived from it. Scenery comes first, then the car, because the camera, pedals and
 * minimap all need it. Trigger boxes at the finish and pond write log lines when a vehicle enters.
 */
#include "scenes/TrackScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "level/CollisionScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/Minimap.h"
#include "platform/vehicle/OnScreenPedal.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/CollisionMeshes.h"
#include "scenes/UiKit.h"

namespace brevlo {

using namespace platform;

namespace {

// Logs a line when a vehicle's body enters its trigger, once per entry.
class TrackMarker : public Component {
public:
    explicit TrackMarker(std::string line) : line_(std::move(line)) {}

    // A collider may have no rigidbody, hence the null check. The VehicleController must be on the
    // same object as the body, otherwise the entry is ignored.
    void OnTriggerEnter(Collider& other) override {
        Rigidbody* body = other.attachedRigidbody();
        if (body && body->gameObject().GetComponent<VehicleController>()) Log::Info(line_ + " (" + body->gameObject().name() + ")");
    }

private:
    std::string line_;
};

// Makes a visible object only. It adds no collider, so callers that need one add their own.
SceneObject& Solid(World& world, const std::string& name, Mesh mesh, const Vec3& position,
                   const std::shared_ptr<Material>& material) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetLocalPosition(position);
    o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), material);
    return o;
}

// The box is centred on position, so one resting on a surface needs half its height added to y.
// The collider gets the same size as the mesh.
SceneObject& Block(World& world, const std::string& name, const Vec3& size, const Vec3& position,
                   const std::shared_ptr<Material>& material) {
    SceneObject& o = Solid(world, name, MeshBuilder::Box(size), position, material);
    o.AddComponent<BoxCollider>(size);
    return o;
}

void Ground(World& world) {
    const auto grass = Material::Create(ShaderKind::Lit, Color::Hex(0x6A994E), "TrackGrass");
    SceneObject& field = Solid(world, "Ground", MeshBuilder::Plane({400, 400}, 8, 8), {0, 0, 0}, grass);
    // The box is 1 thick and centred at -0.5, which puts its top at y = 0, level with the grass
    // plane.
    field.AddComponent<BoxCollider>(Vec3{400, 1, 400}, Vec3{0, -0.5f, 0});

    const auto asphalt = Material::Create(ShaderKind::Lit, Color::Hex(0x3D405B), "TrackRoad");
    RoadOptions loop;
    loop.width = 9;
    loop.closed = true;
    loop.kerbWidth = 0.5f;
    // Roads get no collider here; the ground box beneath them is what carries vehicles.
    Solid(world, "RoadLoop",
          MeshBuilder::RoadStrip({{40, 0, -60}, {90, 0, -60}, {90, 0, 60}, {40, 0, 60}}, loop), {0, 0, 0},
          asphalt);
    RoadOptions lane;
    lane.width = 7;
    Solid(world, "StartRoad", MeshBuilder::RoadStrip({{0, 0, -60}, {0, 0, track::kRampStartZ}}, lane), {0, 0, 0}, asphalt);
    // Runs along x = 14, then bends to x = 0, the start road's centre line.
    Solid(world, "TruckRoad", MeshBuilder::RoadStrip({{14, 0, -60}, {14, 0, -20}, {0, 0, -12}}, lane), {0, 0, 0}, asphalt);
}

// Everything here runs along +z: the ramp from kRampStartZ to kRampEndZ, then the deck to
// kDeckEndZ. The constants must keep that order, or the lengths computed below turn negative.
void RampAndDeck(World& world) {
    const auto steel = Material::Create(ShaderKind::Lit, Color::Hex(0x8D99AE), "TrackDeck");
    const auto rail = Material::Create(ShaderKind::Lit, Color::Hex(0xF4A261), "TrackRail");
    const float rampLength = track::kRampEndZ - track::kRampStartZ;
    const float width = 2 * track::kDeckHalfWidth;

    // The ramp's floor is flat on the ground; its top rises from nothing to the deck.
    Mesh ramp = MeshBuilder::Wedge({width, track::kDeckHeight, rampLength});
    // The mesh is passed as a copy, not moved, because the collider on the next line is made from
    // the same ramp.
    SceneObject& rampObject = Solid(world, "Ramp", ramp, {0, track::kDeckHeight / 2, track::kRampStartZ + rampLength / 2}, steel);
    rampObject.AddComponent<MeshCollider>(CollisionMeshOf(ramp));

    const float deckLength = track::kDeckEndZ - track::kRampEndZ;
    Block(world, "Deck", {width, track::kDeckHeight, deckLength},
          {0, track::kDeckHeight / 2, track::kRampEndZ + deckLength / 2}, steel);
    // Runs for -1 and 1 only. A rail is 0.25 wide and 0.45 high, so offsets of 0.125 and 0.225 set
    // its inner face on the deck's edge and its base on the deck's top.
    for (int side = -1; side <= 1; side += 2)
        Block(world, side < 0 ? "RailLeft" : "RailRight", {0.25f, 0.45f, deckLength},
              {side * (track::kDeckHalfWidth + 0.125f), track::kDeckHeight + 0.225f, track::kRampEndZ + deckLength / 2}, rail);
    // Half its 0.5 depth is taken off z, so its far face ends level with the deck.
    Block(world, "Bumper", {width, 1.0f, 0.5f}, {0, track::kDeckHeight + 0.5f, track::kDeckEndZ - 0.25f}, rail);

    // The finish: a parking box on the deck, with a painted spot.
    SceneObject& finish = world.CreateObject("Finish");
    finish.SetTag("Finish");
    // The box is 2 high, so raising its centre by 1 makes it start at the deck's surface.
    finish.transform().SetLocalPosition({0, track::kDeckHeight + 1.0f, track::kFinishZ});
    auto& box = finish.AddComponent<BoxCollider>(Vec3{5, 2, 6});
    box.SetTrigger(true);
    finish.AddComponent<TrackMarker>("track: finish reached");
    const auto spot = Material::Create(ShaderKind::Transparent, Color::Hex(0x2A9D8F, 0.55f), "TrackFinishSpot");
    SceneObject& paint = world.CreateObject("Spot", &finish);
    // Local to the finish box's centre, 1 above the deck, so the paint lies 0.02 above the surface
    // and does not flicker against it.
    paint.transform().SetLocalPosition({0, -0.98f, 0});
    paint.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane({5, 6})), spot);
}

void Pond(World& world) {
    SceneObject& water = world.CreateObject("Water");
    water.SetTag("Water");
    // The trigger is 1 high and spans from the pond centre's height to 1 above it. The visible
    // surface, at -0.45 locally, sits 0.05 above that height.
    water.transform().SetLocalPosition(track::kPondCentre + Vec3(0, 0.5f, 0));
    auto& box = water.AddComponent<BoxCollider>(Vec3{24, 1, 24});
    box.SetTrigger(true);
    water.AddComponent<TrackMarker>("track: water");
    auto material = Material::Create(ShaderKind::Water, Color::Hex(0x2E86AB, 0.8f), "TrackWater");
    material->SetColor("_DeepColor", Color::Hex(0x1B4965));
    SceneObject& surface = world.CreateObject("Surface", &water);
    surface.transform().SetLocalPosition({0, -0.45f, 0});
    surface.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane({24, 24}, 6, 6)), material);
}

VehicleCamera& ChaseCamera(World& world, SceneObject& target) {
    SceneObject& cam = world.CreateObject("MainCamera");
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<Camera>();
    // The 400 by 400 field is about 566 across its diagonal, so 600 keeps the far corner in range.
    camera.farClipPlane = 600;
    auto& chase = cam.AddComponent<VehicleCamera>();
    chase.target = Ref<SceneObject>(target);
    // The starting offset is in world axes, 2.6 up and 6.5 back along z, and ignores which way the
    // target faces.
    cam.transform().SetLocalPosition(target.transform().position() + Vec3(0, 2.6f, -6.5f));
    return chase;
}

OnScreenPedal& Pedal(SceneObject& canvas, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 position,
                     float size, Color color) {
    // The click callback is null; input goes through the OnScreenPedal added to the same object,
    // which the caller hands to the controller.
    platform::Button& button = ui::Button(canvas, name, caption, anchor, position, {size, size}, color, nullptr);
    return button.gameObject().AddComponent<OnScreenPedal>();
}

}  // namespace

void BuildTrackScene(World& world) {
    // Must stay a named local so that it lives until the function returns; an unnamed one would
    // end on this line.
    World::BuildScope scope(world);
    RenderSettings::ambientLight = Color::Hex(0x9DB4C0);
    RenderSettings::fog = true;
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetLocalRotation(EulerDegrees(50, -30, 0));
    sun.AddComponent<Light>();

    Ground(world);
    RampAndDeck(world);
    Pond(world);

    VehicleLook player;
    player.paint = Color::Hex(0xE63946);
    SceneObject& car = VehicleBuilder::Car(world, "PlayerCar", track::kCarStart, 0, player);
    VehicleLook truckLook;
    truckLook.paint = Color::Hex(0x457B9D);
    VehicleBuilder::Truck(world, "Truck", track::kTruckStart, 0, truckLook);

    VehicleLook traffic;
    traffic.paint = Color::Hex(0xFFB703);
    // The waypoints lie 4 units inside the road loop's corner points on both axes, so the two
    // lists should change together.
    VehicleBuilder::Traffic(world, "TrafficCar", {{44, 0, -56}, {86, 0, -56}, {86, 0, 56}, {44, 0, 56}}, 35, traffic)
        .SetTag(CollisionScript::kTrafficTag);
    VehicleBuilder::Person(world, "Pedestrian", {-12, 0, -30}, {-12, 0, -5}).SetTag(CollisionScript::kPublicTag);

    VehicleCamera& chase = ChaseCamera(world, car);

    SceneObject& canvas = ui::Canvas(world, "Canvas");
    auto& controller = *car.GetComponent<VehicleController>();
    // Offsets are from the bottom corners. Gas covers 35 to 185 from the right edge and brake 210
    // to 330, which leaves 25 between them.
    controller.gas = Ref<OnScreenPedal>(Pedal(canvas, "Gas", "GAS", {1, 0}, {-110, 120}, 150, ui::palette::Go));
    controller.brake = Ref<OnScreenPedal>(Pedal(canvas, "Brake", "BRAKE", {1, 0}, {-270, 100}, 120, ui::palette::Stop));
    controller.left = Ref<OnScreenPedal>(Pedal(canvas, "Left", "<", {0, 0}, {100, 110}, 130, ui::palette::Panel));
    controller.right = Ref<OnScreenPedal>(Pedal(canvas, "Right", ">", {0, 0}, {250, 110}, 130, ui::palette::Panel));
    // The button holds a Ref and checks it on each press, so a press after the camera is gone does
    // nothing.
    const Ref<VehicleCamera> chaseRef(chase);
    ui::Button(canvas, "ChangeCameraButton", "VIEW", {0.5f, 1}, {0, -50}, {180, 64}, ui::palette::Accent, [chaseRef] {
        if (VehicleCamera* c = chaseRef.Get()) c->NextView();
    });
    Minimap& map = Minimap::Create(world, canvas, "map", {1, 1}, {-120, -120}, 200);
    map.SetTarget(Ref<SceneObject>(car));
    Log::Info("track: ready");
}

}  // namespace brevlo
