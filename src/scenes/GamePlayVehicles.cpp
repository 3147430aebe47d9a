/*
 * Builds the player's car, the drivable truck and the helicopter as scene objects. Both drivable
 * vehicles follow one path: a model is built, a tuning is fitted to its size, and a rigid body and
 * a vehicle controller then take that same tuning. The shared helpers add a looping engine sound
 * and connect the on-screen controls, leaving the controller locked. The tuning has to be finished
 * before the body and controller receive it, because mass and centre of mass go to both. The
 * helicopter is only a merged mesh with a box collider, without body, controller or sound.
 */
#include "scenes/GamePlayVehicles.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "garage/CarModels.h"
#include "level/CollisionScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTuning.h"
#include "scenes/vehicles/CarCarrier.h"

namespace brevlo {

using namespace platform;

namespace {

// Connects the same set of controls to whichever vehicle is given, so the car and the truck answer
// identical pedals and wheel.
void Wire(VehicleController& controller, const DrivingControls& controls) {
    controller.gas = controls.gas;
    controller.brake = controls.brake;
    controller.left = controls.left;
    controller.right = controls.right;
    controller.wheel = controls.wheel;
    // Control is handed over by the mission panel's start button.
    controller.canControl = false;
}

// The sound loops from awake and does not wait for canControl, so an active vehicle idles audibly
// before the player may drive it. The source lives on the vehicle, which lets the controller keep
// a pointer to it.
AudioSource& EngineSound(SceneObject& vehicle, std::string_view clip, float volume) {
    AudioSource& sound = vehicle.AddComponent<AudioSource>();
    sound.clip = SoundSynth::Get(clip);
    sound.loop = true;
    sound.volume = volume;
    sound.playOnAwake = true;
    return sound;
}

}  // namespace

SceneObject& GamePlayVehicles::PlayerCar(World& world, const std::string& name, int carNumber, TovoVehicleData& looks,
                                         const DrivingControls& controls) {
    SceneObject& car = CarModels::BuildDressed(world, carNumber, CarLookRole::PlayerCar, looks);
    car.SetName(name);
    car.SetTag("Player");
    const CarDimensions size = CarModels::Dimensions(carNumber);

    VehicleTuning tuning = VehicleTuning::Car();
    // Wheels where the model has them; their height comes from the tuning's settle.
    for (int i = 0; i < 4 && i < static_cast<int>(tuning.wheels.size()); ++i) {
        tuning.wheels[i].position.x = size.wheelCentres[i].x;
        tuning.wheels[i].position.z = size.wheelCentres[i].z;
        tuning.wheels[i].radius = size.wheelRadius;
    }
    Rigidbody& body = car.AddComponent<Rigidbody>(tuning.mass);
    body.centerOfMass = tuning.centerOfMass;
    // The box starts at the clearance, not at the ground, so it does not scrape under the car.
    // With height 1.5 and clearance 0.2 it is 1.3 tall and centred at 0.85, covering 0.2 to 1.5.
    car.AddComponent<BoxCollider>(Vec3{size.width * 0.95f, size.height - size.clearance, size.length * 0.97f},
                                  Vec3{0, size.clearance + (size.height - size.clearance) / 2, 0});
    VehicleController& controller = car.AddComponent<VehicleController>();
    controller.tuning = tuning;
    // Filled in the order front left, front right, rear left, rear right; a name the model lacks
    // adds no entry.
    for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        if (Transform* t = car.transform().Find(wheel)) controller.wheelVisuals.push_back(&t->gameObject());
    controller.engineSound = &EngineSound(car, SoundSynth::kEngineHum, 0.35f);
    Wire(controller, controls);
    car.AddComponent<CollisionScript>();
    return car;
}

SceneObject& GamePlayVehicles::DrivableTruck(World& world, TovoVehicleData& looks, const DrivingControls& controls) {
    CarCarrier carrier = CarCarrier::Build(world, "truck", looks, nullptr, true);
    SceneObject& truck = *carrier.root;
    truck.SetTag("Player");
    VehicleTuning tuning = VehicleTuning::Truck();
    constexpr float half = CarCarrier::kLength / 2;
    tuning.mass = 14000.0f;
    tuning.centerOfMass = {0, 1.1f, 1.5f};
    tuning.engineForce = 82000.0f;
    tuning.brakeForce = 150000.0f;
    tuning.antiRollStiffness = 260000.0f;
    const float r = 0.55f;
    const float x = CarCarrier::kWidth / 2 - 0.15f;
    // Must be read before the wheels are cleared. It keeps the height of the wheel's underside
    // when the radius changes: a tuned wheel at y 0.45 with radius 0.5 gives -0.05, so the new
    // centre is 0.55 - 0.05 = 0.5 and its underside is again at -0.05.
    const float settle = tuning.wheels.empty() ? 0 : tuning.wheels.front().position.y - tuning.wheels.front().radius;
    tuning.wheels.clear();
    // Front axle under the cab; the rearmost trailer axles counter-steer, or an 18 m rigid
    // truck could never take the town's corners.
    tuning.maxSteerDegrees = 38.0f;
    tuning.steerFadeKmh = 50.0f;
    for (float side : {-1.0f, 1.0f}) tuning.wheels.push_back({{side * x, r + settle, half + 2.2f}, r, true, false, true});
    // Index 0 is the rearmost axle in both arrays. The negative factors turn it and the next one
    // against the front wheels, strongest at the very back, while the foremost of the three stays
    // straight.
    const float rearSteer[3] = {-0.8f, -0.5f, 0.0f};
    const float rearZ[3] = {-half + 1.2f, -half + 2.5f, -half + 3.8f};
    for (int axle = 0; axle < 3; ++axle)
        for (float side : {-1.0f, 1.0f})
            tuning.wheels.push_back(
                {{side * x, r + settle, rearZ[axle]}, r, rearSteer[axle] != 0, axle > 0, true, rearSteer[axle]});

    Rigidbody& body = truck.AddComponent<Rigidbody>(tuning.mass);
    body.centerOfMass = tuning.centerOfMass;
    VehicleController& controller = truck.AddComponent<VehicleController>();
    controller.tuning = tuning;
    controller.engineSound = &EngineSound(truck, SoundSynth::kTruckEngine, 0.45f);
    Wire(controller, controls);
    truck.AddComponent<CollisionScript>();
    // Its decks ride loaded in the storm levels.
    if (SceneObject* cars = carrier.cars.Get()) cars->SetActive(true);
    return truck;
}

SceneObject& GamePlayVehicles::Helicopter(World& world, const std::string& name) {
    constexpr Color kPaint = Color::Hex(0x264653);
    constexpr Color kStripe = Color::Hex(0xe9c46a);
    constexpr Color kGlass = Color::Hex(0x9ad1f5);
    constexpr Color kDark = Color::Hex(0x22262b);
    Mesh m;
    // All parts are merged into one mesh around the body's centre, so the rotor cannot turn apart
    // from the hull. Where a part is both scaled and moved, the scale applies first and leaves the
    // offset untouched.
    MeshBuilder::Append(m, MeshBuilder::Sphere(1.6f, 12, 8, kPaint), glm::scale(Mat4(1.0f), {1.0f, 0.9f, 1.5f}));
    MeshBuilder::Append(m, MeshBuilder::Sphere(1.1f, 10, 6, kGlass),
                        glm::translate(Mat4(1.0f), {0, 0.3f, 1.4f}) * glm::scale(Mat4(1.0f), {1.0f, 0.8f, 0.9f}));
    MeshBuilder::Append(m, MeshBuilder::Box({0.5f, 0.5f, 5.5f}, kPaint), glm::translate(Mat4(1.0f), {0, 0.4f, -4.2f}));
    MeshBuilder::Append(m, MeshBuilder::Box({0.1f, 1.4f, 0.8f}, kStripe), glm::translate(Mat4(1.0f), {0.3f, 0.9f, -6.8f}));
    MeshBuilder::Append(m, MeshBuilder::Box({0.3f, 0.3f, 9.0f}, kDark), glm::translate(Mat4(1.0f), {0, 1.75f, 0}));
    MeshBuilder::Append(m, MeshBuilder::Box({9.0f, 0.06f, 0.3f}, kDark), glm::translate(Mat4(1.0f), {0, 1.8f, 0}));
    MeshBuilder::Append(m, MeshBuilder::Cylinder(0.2f, 0.7f, 8, kDark), glm::translate(Mat4(1.0f), {0, 1.4f, 0}));
    for (float side : {-1.0f, 1.0f})
        MeshBuilder::Append(m, MeshBuilder::Box({0.12f, 0.12f, 3.2f}, kDark),
                            glm::translate(Mat4(1.0f), {side * 0.9f, -1.45f, 0.2f}));
    SceneObject& heli = world.CreateObject(name);
    heli.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(m)),
                                    Material::Create(ShaderKind::Lit, Color::White(), "Helicopter"));
    // Covers y from -1.6 to 1.6 and z from -5 to 3, which takes in the skids but leaves the rotor
    // blades above it and the tail fin behind it without collision.
    heli.AddComponent<BoxCollider>(Vec3{2.6f, 3.2f, 8.0f}, Vec3{0, 0, -1.0f});
    return heli;
}

}  // namespace brevlo
