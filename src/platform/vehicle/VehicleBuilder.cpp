/*
 * Assembles vehicles and walking figures from primitive meshes, with their bodies, colliders and
 * behaviour. The model functions add only what is seen and return the wheel pivots; Car and Truck
 * pass those to Drive, which hands them to a VehicleController, while Traffic gives them to a
 * TrafficCar. Wheel sizes and places come from the VehicleTuning presets, so a model and the
 * tuning it is driven with must be the same preset. Parts are placed relative to a root at road
 * level, so heights below are metres above the road.
 */
#include "platform/vehicle/VehicleBuilder.h"

#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/vehicle/Pedestrian.h"
#include "platform/vehicle/TrafficCar.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTuning.h"

namespace platform {

namespace {

using MaterialPtr = std::shared_ptr<Material>;

// One shared white material for the vertex-coloured parts of every vehicle.
MaterialPtr VertexColoured() {
    // Made on the first call and kept for the rest of the run. A change to this material shows on
    // the parts of all vehicles and figures that use it, so per-vehicle colours belong in the mesh
    // or in a material of its own.
    static const MaterialPtr material = Material::Create(ShaderKind::Lit, Color::White(), "VehicleParts");
    return material;
}

MeshRenderer& Part(World& world, SceneObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                   const Vec3& position, MaterialPtr material, const Quat& rotation = Quat(1, 0, 0, 0)) {
    // Position and rotation are relative to `parent`. The renderer is returned so that the caller
    // can adjust its shadows, as Wheel does.
    SceneObject& o = world.CreateObject(name, &parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(rotation);
    return o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

MeshRenderer& Part(World& world, SceneObject& parent, const std::string& name, Mesh mesh, const Vec3& position,
                   MaterialPtr material, const Quat& rotation = Quat(1, 0, 0, 0)) {
    // Wrapping the mesh in a shared_ptr selects the overload above, so this does not call itself.
    return Part(world, parent, name, std::make_shared<Mesh>(std::move(mesh)), position, std::move(material), rotation);
}

// What a vehicle's wheels of one size share: the tyre, the hub, and the eight-sided
// drum that casts the shadow of both (the shadow map cannot tell it from the tyre).
// Default-made it holds nothing, with a radius no wheel has.
struct WheelMeshes {
    WheelMeshes() = default;
    // In the initialisers `radius` and `width` mean the parameters, not the members, so the meshes
    // can be built although both members are initialised after them.
    WheelMeshes(float radius, float width, Color hubColour)
        : tyre(std::make_shared<Mesh>(MeshBuilder::Cylinder(radius, width, 14, Color::White()))),
          hub(std::make_shared<Mesh>(MeshBuilder::Cylinder(radius * 0.55f, 0.04f, 10, hubColour))),
          shadow(std::make_shared<Mesh>(MeshBuilder::Cylinder(radius, width, 8))),
          radius(radius),
          width(width) {}
    std::shared_ptr<Mesh> tyre, hub, shadow;
    float radius = 0, width = 0;
};

Ref<SceneObject> Wheel(World& world, SceneObject& root, const std::string& name, const Vec3& centre,
                       const WheelMeshes& meshes, const MaterialPtr& tyre) {
    // The pivot itself stays unturned, and only the tyre and hub under it are laid on their side.
    // Code that sets the pivot's local rotation, as TrafficCar::LateUpdate does, can therefore
    // spin the wheel about x without undoing that.
    SceneObject& pivot = world.CreateObject(name, &root);
    pivot.transform().SetLocalPosition(centre);
    // The cylinder's axis is y; lying on its side it rolls about x.
    const Quat onSide = AngleAxisDegrees(90, kForward);
    Part(world, pivot, "Tyre", meshes.tyre, {0, 0, 0}, tyre, onSide).shadowMesh = meshes.shadow;
    // The hub goes on the side facing away from the vehicle, by the sign of x; a wheel at x = 0
    // counts as a right one. For a 0.26 m wide tyre its centre lies 0.14 m out, just beyond the
    // tyre's face, so that the tyre does not hide it.
    const float outward = centre.x < 0 ? -1.0f : 1.0f;
    Part(world, pivot, "Hub", meshes.hub, {outward * (meshes.width * 0.5f + 0.01f), 0, 0}, VertexColoured(), onSide)
        .castShadows = false;
    return Ref<SceneObject>(pivot);
}

// The first names.size() wheels of `tuning`, in order; neighbours of one size share
// their meshes.
std::vector<Ref<SceneObject>> Wheels(World& world, SceneObject& root, const VehicleTuning& tuning,
                                     std::span<const char* const> names, float width, const MaterialPtr& tyre,
                                     const VehicleLook& look) {
    std::vector<Ref<SceneObject>> wheels;
    WheelMeshes meshes;
    // Stops at the shorter of the two lists, so a name without a wheel, or a wheel without a name,
    // is left out.
    for (size_t i = 0; i < tuning.wheels.size() && i < names.size(); ++i) {
        const WheelSetup& w = tuning.wheels[i];
        // Only the previous wheel's size is remembered: radii a, a, b, b build two sets of meshes,
        // while a, b, a, b would build four. The exact comparison is enough because the radius is
        // a stored copy, not a computed value.
        if (w.radius != meshes.radius) meshes = WheelMeshes(w.radius, width, look.hub);
        wheels.push_back(Wheel(world, root, names[i], w.position, meshes, tyre));
    }
    return wheels;
}

// Reads the idle pitch from the controller, so its tuning must be set before this is called.
void EngineSound(SceneObject& root, std::string_view clip, VehicleController& controller) {
    auto& sound = root.AddComponent<AudioSource>();
    sound.clip = SoundSynth::Get(clip);
    sound.loop = true;
    sound.volume = 0.45f;
    sound.pitch = controller.tuning.enginePitchIdle;
    controller.engineSound = Ref<AudioSource>(sound);
}

}  // namespace

std::vector<Ref<SceneObject>> VehicleBuilder::CarModel(World& world, SceneObject& root, const VehicleLook& look) {
    // Paint and tyres get new materials on each call, so repainting one car leaves the others as
    // they are.
    const MaterialPtr paint = Material::Create(ShaderKind::Lit, look.paint, "CarPaint");
    paint->SetFloat("_Glossiness", 0.6f);
    const MaterialPtr tyre = Material::Create(ShaderKind::Lit, look.tyre, "CarTyre");
    const MaterialPtr parts = VertexColoured();

    // Body, glass and roof overlap slightly so that no gap shows: the body ends at 0.895, the
    // glass runs from 0.89 to 1.31, and the roof slab named "Cabin" starts at 1.30.
    Part(world, root, "Body", MeshBuilder::Box({1.8f, 0.55f, 4.2f}), {0, 0.62f, 0}, paint);
    Part(world, root, "Cabin", MeshBuilder::Box({1.55f, 0.12f, 2.0f}), {0, 1.36f, -0.3f}, paint);
    Part(world, root, "Glass", MeshBuilder::Box({1.5f, 0.42f, 1.9f}, look.glass), {0, 1.1f, -0.3f}, parts);
    Part(world, root, "Bumper", MeshBuilder::Box({1.84f, 0.18f, 0.2f}, look.trim), {0, 0.45f, 2.1f}, parts);
    Part(world, root, "RearBumper", MeshBuilder::Box({1.84f, 0.18f, 0.2f}, look.trim), {0, 0.45f, -2.1f}, parts);
    Part(world, root, "HeadlightL", MeshBuilder::Box({0.35f, 0.14f, 0.06f}, Color::Hex(0xFFF3B0)), {-0.6f, 0.72f, 2.11f}, parts);
    Part(world, root, "HeadlightR", MeshBuilder::Box({0.35f, 0.14f, 0.06f}, Color::Hex(0xFFF3B0)), {0.6f, 0.72f, 2.11f}, parts);
    Part(world, root, "TaillightL", MeshBuilder::Box({0.3f, 0.12f, 0.06f}, Color::Hex(0xC1121F)), {-0.65f, 0.75f, -2.11f}, parts);
    Part(world, root, "TaillightR", MeshBuilder::Box({0.3f, 0.12f, 0.06f}, Color::Hex(0xC1121F)), {0.65f, 0.75f, -2.11f}, parts);

    // Names are matched to the preset's wheels by index, so this order must follow
    // VehicleTuning::Car().wheels; otherwise a pivot would carry the name of another corner.
    static const char* const kNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    return Wheels(world, root, VehicleTuning::Car(), kNames, 0.26f, tyre, look);
}

std::vector<Ref<SceneObject>> VehicleBuilder::TruckModel(World& world, SceneObject& root, const VehicleLook& look) {
    const MaterialPtr paint = Material::Create(ShaderKind::Lit, look.paint, "TruckPaint");
    const MaterialPtr tyre = Material::Create(ShaderKind::Lit, look.tyre, "TruckTyre");
    const MaterialPtr parts = VertexColoured();
    const Color steel = Color::Hex(0x6C757D);

    Part(world, root, "Cab", MeshBuilder::Box({2.4f, 2.1f, 1.9f}), {0, 2.0f, 3.7f}, paint);
    Part(world, root, "Windscreen", MeshBuilder::Box({2.2f, 0.8f, 0.06f}, look.glass), {0, 2.55f, 4.66f}, parts);
    Part(world, root, "Grille", MeshBuilder::Box({1.8f, 0.6f, 0.06f}, look.trim), {0, 1.4f, 4.66f}, parts);
    Part(world, root, "Chassis", MeshBuilder::Box({1.2f, 0.4f, 8.4f}, look.trim), {0, 0.95f, 0}, parts);
    // Reaches from z = -4.1 to 2.3, which leaves 0.45 m free behind the cab, whose back is at
    // 2.75.
    Part(world, root, "Deck", MeshBuilder::Box({2.5f, 0.15f, 6.4f}, steel), {0, 1.5f, -0.9f}, parts);
    Part(world, root, "UpperDeck", MeshBuilder::Box({2.5f, 0.12f, 6.4f}, steel), {0, 3.4f, -0.9f}, parts);
    // Three posts on each side, at z = -3.9, -0.9 and 2.1, so the outer ones stand 0.2 m inside
    // the deck's ends. Each runs from 1.5 to 3.4, the middle heights of the two decks, so its ends
    // are sunk into both.
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; ++k)
            Part(world, root, "Post", MeshBuilder::Box({0.12f, 1.9f, 0.12f}, steel), {side * 1.2f, 2.45f, -3.9f + k * 3.0f}, parts);

    static const char* const kNames[] = {"WheelFL", "WheelFR", "WheelML", "WheelMR", "WheelRL", "WheelRR"};
    return Wheels(world, root, VehicleTuning::Truck(), kNames, 0.4f, tyre, look);
}

namespace {
// A drivable vehicle's root, placed, with a rigid body of `mass` kg; the caller adds
// the colliders and then Drive().
SceneObject& VehicleRoot(World& world, const std::string& name, const Vec3& position, float yawDegrees, float mass,
                         float angularDrag) {
    SceneObject& root = world.CreateObject(name);
    root.transform().SetLocalPosition(position);
    root.transform().SetLocalRotation(AngleAxisDegrees(yawDegrees, kUp));
    root.AddComponent<Rigidbody>(mass).angularDrag = angularDrag;
    return root;
}

void Drive(SceneObject& root, const VehicleTuning& tuning, std::vector<Ref<SceneObject>> wheelVisuals,
           std::string_view engineClip) {
    // The tuning is assigned before EngineSound, which reads its pitch from it. The wheel visuals
    // come in the order of tuning.wheels, as Wheels built them.
    auto& controller = root.AddComponent<VehicleController>();
    controller.tuning = tuning;
    controller.wheelVisuals = std::move(wheelVisuals);
    EngineSound(root, engineClip, controller);
}
}  // namespace

SceneObject& VehicleBuilder::Car(World& world, const std::string& name, const Vec3& position, float yawDegrees,
                                 const VehicleLook& look) {
    // The scope lasts until the function returns, so it spans the whole assembly: root, colliders,
    // model and controller.
    World::BuildScope scope(world);
    SceneObject& root = VehicleRoot(world, name, position, yawDegrees, 1200.0f, 0.1f);
    root.AddComponent<BoxCollider>(Vec3{1.8f, 0.55f, 4.2f}, Vec3{0, 0.62f, 0});
    // One box stands for both glass and roof, from 0.89 to 1.39, and meets the top of the body's
    // box.
    root.AddComponent<BoxCollider>(Vec3{1.55f, 0.5f, 2.0f}, Vec3{0, 1.14f, -0.3f});
    // The model is an argument, so its parts and wheel pivots exist before Drive adds the
    // controller.
    Drive(root, VehicleTuning::Car(), CarModel(world, root, look), SoundSynth::kEngineHum);
    return root;
}

SceneObject& VehicleBuilder::Truck(World& world, const std::string& name, const Vec3& position, float yawDegrees,
                                   const VehicleLook& look) {
    World::BuildScope scope(world);
    SceneObject& root = VehicleRoot(world, name, position, yawDegrees, 9000.0f, 0.2f);
    // Cab, chassis and deck have the same sizes and centres as their visible boxes in TruckModel;
    // a change to one needs the same change to the other. The upper deck and the posts are only
    // drawn.
    root.AddComponent<BoxCollider>(Vec3{2.4f, 2.1f, 1.9f}, Vec3{0, 2.0f, 3.7f});
    root.AddComponent<BoxCollider>(Vec3{1.2f, 0.4f, 8.4f}, Vec3{0, 0.95f, 0});
    root.AddComponent<BoxCollider>(Vec3{2.5f, 0.15f, 6.4f}, Vec3{0, 1.5f, -0.9f});
    Drive(root, VehicleTuning::Truck(), TruckModel(world, root, look), SoundSynth::kTruckEngine);
    return root;
}

SceneObject& VehicleBuilder::Traffic(World& world, const std::string& name, std::vector<Vec3> route, float speedKmh,
                                     const VehicleLook& look) {
    World::BuildScope scope(world);
    SceneObject& root = world.CreateObject(name);
    // Added ahead of TrafficCar, whose Awake then finds this body instead of adding its own of
    // 1000 kg.
    root.AddComponent<Rigidbody>(1200.0f, true);
    // A single box from 0.3 to 1.5 covers body and cabin together, which is coarser than the two
    // boxes of a drivable car.
    root.AddComponent<BoxCollider>(Vec3{1.8f, 1.2f, 4.2f}, Vec3{0, 0.9f, 0});
    auto& traffic = root.AddComponent<TrafficCar>();
    // `route` is moved from here, so the code below must read traffic.waypoints instead.
    traffic.waypoints = std::move(route);
    traffic.speedKmh = speedKmh;
    traffic.wheelVisuals = CarModel(world, root, look);
    // The wheels of a traffic car only spin, at their rest height.
    for (const Ref<SceneObject>& wheel : traffic.wheelVisuals) {
        SceneObject* w = wheel.Get();
        if (!w) continue;
        Vec3 at = w->transform().localPosition();
        // Only the height changes; x and z stay where the preset put the wheel. At the default
        // wheelRadius the axle ends up 0.34 m above the road.
        at.y = traffic.wheelRadius;
        w->transform().SetLocalPosition(at);
    }
    // An empty route leaves the car where it was created, and TrafficCar::FixedUpdate then does
    // not move it.
    if (!traffic.waypoints.empty()) {
        root.transform().SetLocalPosition(traffic.waypoints.front());
        // Also turns the car towards the second waypoint and makes that the next target. As the
        // body already exists, the pose is set through its Teleport.
        traffic.PlaceAt(0);
    }
    return root;
}

SceneObject& VehicleBuilder::Person(World& world, const std::string& name, const Vec3& from, const Vec3& to, Color shirt) {
    World::BuildScope scope(world);
    SceneObject& root = world.CreateObject(name);
    root.transform().SetLocalPosition(from);
    root.AddComponent<Rigidbody>(70.0f, true);
    // The capsule is centred at half its height, so the root's origin is at the feet and `from`
    // and `to` are points on the ground.
    root.AddComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
    auto& walker = root.AddComponent<Pedestrian>();
    walker.pointA = from;
    walker.pointB = to;
    const MaterialPtr parts = VertexColoured();
    // Legs, torso and head are stacked to about 1.77 m, just within the 1.8 m capsule: the legs
    // end at 0.855, the torso runs from 0.85 to 1.47, and the head rests on top of it.
    Part(world, root, "Legs", MeshBuilder::Box({0.34f, 0.85f, 0.22f}, Color::Hex(0x2F3E46)), {0, 0.43f, 0}, parts);
    Part(world, root, "Torso", MeshBuilder::Box({0.46f, 0.62f, 0.26f}, shirt), {0, 1.16f, 0}, parts);
    Part(world, root, "Head", MeshBuilder::Sphere(0.15f, 10, 6, Color::Hex(0xE0AC69)), {0, 1.62f, 0}, parts);
    return root;
}

}  // namespace platform
