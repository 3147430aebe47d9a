#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class Material;
class SceneObject;
class World;
}  // namespace platform

namespace brevlo {

class TovoVehicleData;

// Materials a car model is built with; a null entry gets a neutral stand-in.
struct CarModelMaterials {
    std::shared_ptr<platform::Material> body;  // painted panels (submesh 0 of "Body")
    std::shared_ptr<platform::Material> tyre;  // the four wheels (and a spare)
};

// Which look components a model carries, and so which catalogue family it draws with.
enum class CarLookRole {
    Garage,        // CarSpecs + a StickerColor per sticker sprite; carMats/tyreMats
    PlayerCar,     // SpecsModel1 and SpecsModel2, both disabled until the director enables one; carMats/tyreMats
    DisplaySlot1,  // DummyModels; carMats2/tyreMats2
    DisplaySlot2,  // DummyModels2; carMats2/tyreMats2
    DeckSlot2,     // DummyModels3; carMats3/tyreMats3
    Showcase,      // ShowcaseModel, the car's own keys read only; showcaseMats/showcaseTyreMats
};

// Sizes of a built model in metres, in the root's space (y up, z forward, origin on
// the ground under the middle of the car): what colliders and vehicle set-up need.
struct CarDimensions {
    float length = 0, width = 0, height = 0;
    float clearance = 0;    // ground to the underside of the body
    float wheelRadius = 0, wheelWidth = 0;
    platform::Vec3 wheelCentres[4];  // front left, front right, rear left, rear right
};

// The five garage cars as low-poly models built in code: 1 hatchback, 2 saloon,
// 3 coupe, 4 SUV, 5 pick-up. Each model is
//   root "Car<n>"
//     "Chassis" / "Body"       painted panels (submesh 0) + glass, lights, bumpers (submesh 1)
//       "Stickers"             seven inactive slots "Sticker1".."Sticker7", each with
//         "Left", "Right"      a flat SpriteRenderer per flank, one motif per slot
//       ["SpareWheel"]         the SUV's, on the tailgate, tyre material
//     "WheelFL" "WheelFR" "WheelRL" "WheelRR"   tyre (submesh 0) + rim (submesh 1)
//     "RotateCam"              inactive, empty: a showroom viewpoint on the front
//                              three-quarter, facing the car
// Static parts are merged, so a model draws in about a dozen calls, and every model of
// a car number shares its meshes (built once per run; do not edit them).
class CarModels {
public:
    static constexpr int kStickerSlots = 7;

    // "Hatchback", "Saloon", "Coupe", "SUV", "Pickup"; a number outside 1..5 reads as 1.
    static std::string_view KindName(int carNumber);
    static CarDimensions Dimensions(int carNumber);

    // Builds the model of a car (1..5; others build car 1) under `parent` (or as a
    // root) and returns its root. Inside a World::BuildScope, components wait for the
    // scope to close as usual.
    static platform::SceneObject& Build(platform::World& world, int carNumber, platform::SceneObject* parent = nullptr,
                                        const CarModelMaterials& materials = {});

    // The catalogue's body and tyre material of the car for a role's family.
    static CarModelMaterials MaterialsFor(TovoVehicleData& data, CarLookRole role, int carNumber);

    // Adds the look components of the role to a built model (ids = carNumber), and a
    // GetStickerColor beside the gameplay roles. Call before the scope closes.
    static void Dress(platform::SceneObject& root, int carNumber, CarLookRole role);

    // Build with the role's catalogue materials, then Dress.
    static platform::SceneObject& BuildDressed(platform::World& world, int carNumber, CarLookRole role,
                                               TovoVehicleData& data, platform::SceneObject* parent = nullptr);

    // The sprite objects of every sticker slot, slot by slot (two per slot).
    static std::vector<platform::SceneObject*> StickerSprites(platform::SceneObject& root);
};

}  // namespace brevlo
