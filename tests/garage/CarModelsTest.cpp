/*
 * Builds the five car models straight from CarModels and checks their structure and shape, without
 * a store or a catalogue. The tests look parts up by path, so object names and nesting are part of
 * what is checked: looks, stickers and the garage camera depend on them. Measurements are compared
 * with CarModels::Dimensions for the same car, and meshes with one another to show that the cars
 * differ in outline. The fixture supplies two plain materials that Build hands to the body and the
 * wheels.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "garage/CarModels.h"
#include "garage/StickerMotifs.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"

namespace brevlo {
namespace {

using platform::SceneObject;
using platform::Vec3;

// Gives null both for a missing path and for an object without a renderer, so a caller can assert
// once before going on.
platform::MeshRenderer* RendererAt(SceneObject& root, const char* path) {
    platform::Transform* t = root.transform().Find(path);
    return t ? t->gameObject().GetComponent<platform::MeshRenderer>() : nullptr;
}

// Highest point of the body over eight stations from tail to nose: the side view a
// player reads a car by.
std::array<float, 8> Profile(const platform::Mesh& body, float length) {
    // Starts at zero, so a station that holds no vertex reads as ground level.
    std::array<float, 8> top{};
    for (const Vec3& p : body.positions) {
        // Maps z from -length/2..length/2 to 0..7. With length 4, z = -2 gives 0 and z = 0 gives
        // 4; z = 2 gives 8, which the clamp brings back to 7, as it does for parts that overhang.
        const int station = std::clamp(static_cast<int>((p.z / length + 0.5f) * 8.0f), 0, 7);
        top[station] = std::max(top[station], p.y);
    }
    return top;
}

class CarModelTest : public ::testing::Test {
protected:
    void SetUp() override { world.MakeCurrent(); }
    platform::World world;
    // Body and tyre are separate materials, so a renderer given the wrong one fails the
    // comparison.
    std::shared_ptr<platform::Material> body = platform::Material::Create(platform::ShaderKind::Lit);
    std::shared_ptr<platform::Material> tyre = platform::Material::Create(platform::ShaderKind::Lit);
};

class EveryCarModel : public CarModelTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryCarModel, HasTheNamedPartsTheLooksAndCamerasNeed) {
    const int car = GetParam();
    SceneObject& root = CarModels::Build(world, car, nullptr, {body, tyre});
    const CarDimensions dims = CarModels::Dimensions(car);
    EXPECT_EQ(root.name(), "Car" + std::to_string(car));

    platform::MeshRenderer* bodyRenderer = RendererAt(root, "Chassis/Body");
    ASSERT_NE(bodyRenderer, nullptr);
    EXPECT_EQ(bodyRenderer->sharedMaterial(), body);
    EXPECT_EQ(bodyRenderer->mesh->subMeshCount(), 2) << "paint and trim, one draw each";
    EXPECT_GT(bodyRenderer->mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_GT(bodyRenderer->mesh->GetSubMesh(1).indexCount, 0u);

    platform::Transform* slots = root.transform().Find("Chassis/Body/Stickers");
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(slots->childCount(), CarModels::kStickerSlots);
    // Collects the addresses of the motif textures; seven distinct ones mean that no two slots
    // share a picture.
    std::set<const platform::Texture*> motifs;
    for (int i = 0; i < slots->childCount(); ++i) {
        SceneObject& slot = slots->GetChild(i)->gameObject();
        EXPECT_FALSE(slot.activeSelf()) << "slot " << i << " shows only when chosen";
        ASSERT_EQ(slot.transform().childCount(), 2);
        for (int k = 0; k < 2; ++k) {
            platform::Transform& decal = *slot.transform().GetChild(k);
            auto* sprite = decal.gameObject().GetComponent<platform::SpriteRenderer>();
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->texture, StickerMotifs::Get(i));
            // On the flank, just proud of the paint, and facing away from the car.
            const Vec3 p = decal.position();
            // Together with the next line this holds the decal within 0.05 of the body's side:
            // outside the paint, yet not visibly floating.
            EXPECT_GT(std::fabs(p.x), dims.width * 0.5f);
            EXPECT_LT(std::fabs(p.x), dims.width * 0.5f + 0.05f);
            // A sprite is seen from the side opposite its forward axis.
            const Vec3 front = -decal.forward();
            // Holds only if the facing and the position have the same sign in x and the facing is
            // nearly sideways: at x = -0.9, front.x must be below -0.99.
            EXPECT_GT(front.x * p.x, 0.99f * std::fabs(p.x));
            // Between the wheels, inside the body's height.
            EXPECT_LT(std::fabs(p.z - dims.wheelCentres[0].z) , dims.wheelCentres[0].z - dims.wheelCentres[2].z);
            EXPECT_LT(p.y + sprite->size.y * 0.5f, dims.height);
        }
        motifs.insert(StickerMotifs::Get(i).get());
    }
    EXPECT_EQ(motifs.size(), 7u);

    const char* wheels[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        platform::MeshRenderer* wheel = RendererAt(root, wheels[i]);
        ASSERT_NE(wheel, nullptr) << wheels[i];
        EXPECT_EQ(wheel->sharedMaterial(), tyre);
        const Vec3 at = wheel->transform().position();
        // The name order puts left wheels at even positions, with negative x, and front wheels in
        // the first two, with positive z.
        EXPECT_EQ(at.x < 0, i % 2 == 0) << wheels[i];
        EXPECT_EQ(at.z > 0, i < 2) << wheels[i];
        EXPECT_FLOAT_EQ(at.y, dims.wheelRadius) << "standing on the ground";
        const platform::Bounds b = wheel->mesh->bounds();
        // Extents are half sizes, so the vertical one should equal the radius.
        EXPECT_NEAR(b.extents.y, dims.wheelRadius, 0.01f);
        EXPECT_LT(b.extents.x, b.extents.y) << "axle along x";
    }

    platform::Transform* cam = root.transform().Find("RotateCam");
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->gameObject().activeSelf()) << "shown by the garage at Select";
    // The aim is a point 0.6 above the car's origin, not the origin itself.
    const Vec3 toCar = glm::normalize(Vec3{0, 0.6f, 0} - cam->position());
    // A dot product of 0.97 allows about 14 degrees between the view and the line to the car.
    EXPECT_GT(glm::dot(cam->forward(), toCar), 0.97f);
    EXPECT_GT(glm::length(cam->position()), dims.length * 0.5f + 1.0f);

    int renderers = 0, draws = 0;
    for (auto* r : root.GetComponentsInChildren<platform::MeshRenderer>(true)) {
        ++renderers;
        draws += r->mesh->subMeshCount();
    }
    // Body and four wheels make five; the SUV's spare wheel makes six.
    EXPECT_LE(renderers, 6) << "static parts are merged";
    EXPECT_LE(draws, 12);
}

// The end of Range is exclusive, so this runs cars 1 to 5.
INSTANTIATE_TEST_SUITE_P(Cars, EveryCarModel, ::testing::Range(1, 6));

TEST_F(CarModelTest, FiveCarsAreToldApartByTheirSideView) {
    std::array<std::array<float, 8>, 5> profiles{};
    std::array<platform::Bounds, 5> bounds{};
    for (int car = 1; car <= 5; ++car) {
        SceneObject& root = CarModels::Build(world, car, nullptr, {body, tyre});
        const platform::Mesh& mesh = *RendererAt(root, "Chassis/Body")->mesh;
        profiles[car - 1] = Profile(mesh, CarModels::Dimensions(car).length);
        bounds[car - 1] = mesh.bounds();
    }
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
            // Starts from the difference in length and grows to the largest gap at any station, so
            // two cars may pass on length alone or on one clearly different part of the outline.
            float differs = std::fabs(bounds[a].size().z - bounds[b].size().z);
            for (int s = 0; s < 8; ++s) differs = std::max(differs, std::fabs(profiles[a][s] - profiles[b][s]));
            EXPECT_GT(differs, 0.25f) << CarModels::KindName(a + 1) << " vs " << CarModels::KindName(b + 1);
        }
    // These take car numbers counted from one, like Build, and shift to the array index.
    const auto height = [&](int car) { return bounds[car - 1].max().y; };
    const auto length = [&](int car) { return bounds[car - 1].size().z; };
    EXPECT_LT(height(3), std::min({height(1), height(2), height(4), height(5)})) << "the coupe sits lowest";
    EXPECT_GT(height(4), std::max({height(1), height(2), height(3)})) << "the SUV stands tallest of the road cars";
    EXPECT_LT(length(1), std::min({length(2), length(3), length(4), length(5)})) << "the hatchback is shortest";
    EXPECT_GT(length(5), std::max({length(1), length(2), length(3), length(4)})) << "the pick-up is longest";
    // The pick-up's tail is an open bed: far below its cab roof.
    EXPECT_LT(profiles[4][1], profiles[4][5] - 0.5f);
    // The saloon's boot steps down behind the cabin; the hatchback's roof runs to the tail.
    EXPECT_LT(profiles[1][0], profiles[1][4] - 0.35f);
    // Station 0 is the tail and station 4 lies just ahead of the middle, so the comparison is
    // between tail and roof height.
    EXPECT_GT(profiles[0][0], profiles[0][4] - 0.2f);
}

// Sharing is judged by identity: two cars of one number must point at the same mesh object, while
// each keeps the material given to its own Build call.
TEST_F(CarModelTest, ModelsOfOneCarShareTheirMeshesButNotTheirMaterials) {
    auto other = platform::Material::Create(platform::ShaderKind::Lit);
    SceneObject& a = CarModels::Build(world, 4, nullptr, {body, tyre});
    SceneObject& b = CarModels::Build(world, 4, nullptr, {other, other});
    SceneObject& c = CarModels::Build(world, 5, nullptr, {body, tyre});
    EXPECT_EQ(RendererAt(a, "Chassis/Body")->mesh, RendererAt(b, "Chassis/Body")->mesh);
    // A front left wheel is compared with a rear right one, so one wheel mesh has to serve all the
    // corners it is checked on.
    EXPECT_EQ(RendererAt(a, "WheelFL")->mesh, RendererAt(b, "WheelRR")->mesh);
    EXPECT_NE(RendererAt(a, "Chassis/Body")->mesh, RendererAt(c, "Chassis/Body")->mesh);
    EXPECT_EQ(RendererAt(b, "Chassis/Body")->sharedMaterial(), other);
    EXPECT_EQ(RendererAt(b, "Chassis/Body/SpareWheel")->sharedMaterial(), other) << "the SUV's spare is a tyre too";
}

TEST_F(CarModelTest, ACarNumberOutsideOneToFiveBuildsCarOne) {
    // Called without materials as well, so it covers both the fallback to car 1 and the default
    // material.
    SceneObject& root = CarModels::Build(world, 0, nullptr);
    EXPECT_EQ(root.name(), "Car1");
    EXPECT_EQ(CarModels::KindName(42), "Hatchback");
    EXPECT_NE(RendererAt(root, "Chassis/Body")->sharedMaterial(), nullptr) << "a stand-in when none is given";
}

}  // namespace
}  // namespace brevlo
