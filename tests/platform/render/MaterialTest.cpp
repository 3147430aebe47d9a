/*
 * Covers material properties and the rule for when a renderer shares a material or owns a copy.
 * Materials are looked up by property name, with defaults for names never set. A renderer starts
 * out pointing at the shared material; asking for material() or materials() swaps in private
 * copies, while sharedMaterial() and MaterialForSubMesh() only read what is there.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"

namespace brevlo::test {
namespace {

using namespace platform;

// Defaults differ by name: a missing colour reads as clear but "_Color" as white, and a missing
// texture scale reads as (1, 1). Enabling a keyword twice stores it once, so a single disable
// removes it.
TEST(Material, NamedPropertiesRoundTripAndUnsetOnesReadAsDefaults) {
    Material m(ShaderKind::Lit);
    m.SetColor("_EmissionColor", Color::Red());
    m.SetFloat("_Glossiness", 0.4f);
    auto tex = std::make_shared<Texture>(2, 2, Color::White());
    m.SetTexture("_MainTex", tex);
    m.SetTextureOffset("_MainTex", {0.25f, 0});
    m.SetTextureScale("_MainTex", {2, 3});
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Red());
    EXPECT_EQ(m.color(), Color::White());  // "_Color" starts white
    EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.4f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing", 7.0f), 7.0f);
    EXPECT_EQ(m.mainTexture(), tex);
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0.25f, 0));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(2, 3));
    EXPECT_EQ(m.GetTextureScale("_Other"), Vec2(1, 1));
    EXPECT_EQ(m.keywords().size(), 1u);
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

TEST(Material, SkyStartsAtNormalExposureAndUnturned) {
    Material sky(ShaderKind::Sky);
    EXPECT_FLOAT_EQ(sky.GetFloat("_Exposure"), 1.0f);
    EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 0.0f);
}

// A clone takes over shader, colour, floats and keywords but gets its own id. The later edits go
// to the clone alone, and the source must still show its old values.
TEST(Material, CloneIsIndependentOfItsSource) {
    auto a = Material::Create(ShaderKind::Transparent, Color::Hex(0x336699), "A");
    a->SetFloat("_Exposure", 1.0f);
    a->EnableKeyword("K");
    auto b = a->Clone();
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(b->shader, ShaderKind::Transparent);
    EXPECT_EQ(b->color(), Color::Hex(0x336699));
    EXPECT_TRUE(b->IsKeywordEnabled("K"));
    b->SetFloat("_Exposure", 1.4f);
    b->SetTextureOffset("_MainTex", {0.5f, 0});
    b->DisableKeyword("K");
    EXPECT_FLOAT_EQ(a->GetFloat("_Exposure"), 1.0f);
    EXPECT_EQ(a->GetTextureOffset("_MainTex"), Vec2(0, 0));
    EXPECT_TRUE(a->IsKeywordEnabled("K"));
}

// Two renderers hold the same material pointer, so a test can tell an edit that reaches both from
// one that stays with a single renderer.
class RendererMaterials : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        shared = Material::Create(ShaderKind::Lit, Color::Hex(0x808080));
        mesh = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
        first = &world.CreateObject("A").AddComponent<MeshRenderer>(mesh, shared);
        second = &world.CreateObject("B").AddComponent<MeshRenderer>(mesh, shared);
    }
    World world;
    std::shared_ptr<Material> shared;
    std::shared_ptr<Mesh> mesh;
    MeshRenderer* first = nullptr;
    MeshRenderer* second = nullptr;
};

TEST_F(RendererMaterials, MaterialIsAPrivateCopyMadeOnceAndLeavesTheSharedOneAlone) {
    std::shared_ptr<Material> own = first->material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(first->material(), own) << "later calls return the same copy";
    own->SetTextureOffset("_MainTex", {0.3f, 0});
    own->SetColor(Color::Red());
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vec2(0, 0));
    EXPECT_EQ(shared->color(), Color::Hex(0x808080));
    EXPECT_EQ(second->sharedMaterial(), shared) << "other renderers keep the shared material";
    EXPECT_EQ(first->sharedMaterial(), own) << "the copy is now this renderer's material";
}

// Reading through MaterialForSubMesh makes no private copy. If it did, later edits to the shared
// material would no longer show up.
TEST_F(RendererMaterials, EditingTheSharedMaterialReachesEveryRendererWithoutACopy) {
    shared->SetFloat("_Glossiness", 0.9f);
    EXPECT_FLOAT_EQ(first->MaterialForSubMesh(0)->GetFloat("_Glossiness"), 0.9f);
    EXPECT_FLOAT_EQ(second->MaterialForSubMesh(0)->GetFloat("_Glossiness"), 0.9f);
}

TEST_F(RendererMaterials, SettingASharedMaterialDropsTheCopyAndAFreshCallCopiesAgain) {
    // Holding this pointer keeps the dropped copy alive, so the new copy cannot reuse its address
    // and the comparison below stays meaningful.
    std::shared_ptr<Material> own = first->material();
    auto other = Material::Create(ShaderKind::Unlit);
    first->SetSharedMaterial(other);
    EXPECT_EQ(first->sharedMaterial(), other);
    std::shared_ptr<Material> again = first->material();
    EXPECT_NE(again, other);
    EXPECT_NE(again, own);
    EXPECT_EQ(again->shader, ShaderKind::Unlit);
}

// With two slots, a request for submesh 5 falls back to the last one, index 1. It returns the
// private copy, since materials() has already replaced both slots.
TEST_F(RendererMaterials, MaterialsCopiesEverySlotAndTheLastSlotCoversExtraSubmeshes) {
    auto kerb = Material::Create(ShaderKind::Lit, Color::Red());
    first->SetSharedMaterials({shared, kerb});
    const auto& own = first->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], shared);
    EXPECT_NE(own[1], kerb);
    EXPECT_EQ(own[1]->color(), Color::Red());
    EXPECT_EQ(first->MaterialForSubMesh(5), own[1].get());
}

}  // namespace
}  // namespace brevlo::test
