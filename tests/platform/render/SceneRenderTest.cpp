#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/GlCallCounter.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/render/OffscreenDevice.h"

namespace brevlo::test {
namespace {

using namespace platform;

// A grey ground, a red box floating above it, a sun straight overhead and a camera
// looking down at an angle: small enough that each pixel's expected colour is known.
class SceneRender : public OffscreenWorldTest {
protected:
    void SetUp() override {
        OffscreenWorldTest::SetUp();
        if (IsSkipped()) return;
        sky = std::make_shared<Material>(ShaderKind::Sky);
        RenderSettings::skybox = sky;
        World::BuildScope scope(world);
        SceneObject& camObject = world.CreateObject("Camera");
        camObject.SetTag("MainCamera");
        camObject.transform().SetLocalPosition({0, 6, -14});
        camObject.transform().SetLocalRotation(EulerDegrees(20, 0, 0));
        camera = &camObject.AddComponent<Camera>();
        SceneObject& sunObject = world.CreateObject("Sun");
        // Down at 60 degrees towards the camera: the box's shadow falls on the ground in
        // front of it, from z = -2.9 to 0.6 under x = -1.5 .. 1.5.
        sunObject.transform().SetLocalRotation(EulerDegrees(60, 180, 0));
        sun = &sunObject.AddComponent<Light>();
        sun->shadowStrength = 1.0f;
        SceneObject& ground = world.CreateObject("Ground");
        ground.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane({60, 60}, 4, 4)),
                                          Material::Create(ShaderKind::Lit, Color::Hex(0xB0B0B0)))
            .castShadows = false;
        box = &world.CreateObject("Box");
        box->transform().SetLocalPosition({0, 2, 0});
        box->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({3, 1, 3})),
                                        Material::Create(ShaderKind::Lit, Color::Hex(0xD03020)));
    }
    void TearDown() override { RenderSettings::Reset(); }

    std::vector<uint8_t> Draw() {
        Renderer renderer(*device);
        renderer.Render(world);
        device->Finish();
        return device->ReadPixels();
    }
    // The pixel where a world point lands.
    Color See(const std::vector<uint8_t>& px, Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return PixelAt(px, device->width(), static_cast<int>(s.x), static_cast<int>(s.y));
    }

    Camera* camera = nullptr;
    Light* sun = nullptr;
    SceneObject* box = nullptr;
    std::shared_ptr<Material> sky;
};

TEST_F(SceneRender, SunLightsTopFacesAndBoxShadowsTheGroundBelow) {
    const std::vector<uint8_t> px = Draw();
    MaybeSave(*device, "shadow.png");
    const Color top = See(px, {0, 2.5f, 0});
    EXPECT_GT(top.r, 0.5f) << "the lit top of the red box";
    EXPECT_GT(top.r, top.g * 2.0f);
    const Color open = See(px, {6, 0, 0});
    const Color shaded = See(px, {0.3f, 0, -2.3f});
    EXPECT_GT(Luma(open), 0.45f);
    EXPECT_LT(Luma(shaded), Luma(open) * 0.8f) << "the box's shadow";
}

TEST_F(SceneRender, TurningShadowsOffLightsTheGroundBelow) {
    sun->shadows = LightShadows::None;
    const std::vector<uint8_t> px = Draw();
    const Color open = See(px, {6, 0, 0});
    const Color below = See(px, {0.3f, 0, -2.3f});
    EXPECT_NEAR(Luma(below), Luma(open), 0.03f);
}

TEST_F(SceneRender, CastersOfOneMeshShareADrawAndEachCastsItsShadow) {
    box->SetActive(false);
    const auto shared = std::make_shared<Mesh>(MeshBuilder::Box({3, 1, 3}));
    const float xs[] = {-5, 0, 5};
    {
        // Renderers join the draw once the scope closes and they are enabled.
        World::BuildScope scope(world);
        for (float x : xs) {
            SceneObject& b = world.CreateObject("Box");
            b.transform().SetLocalPosition({x, 2, 0});
            // Each its own colour: a material makes no difference to a shadow.
            b.AddComponent<MeshRenderer>(shared, Material::Create(ShaderKind::Lit, Color{0.3f + 0.2f * (x + 5) / 5, 0.2f, 0.2f}));
        }
    }
    Renderer renderer(*device);
    renderer.Render(world);
    device->Finish();
    const std::vector<uint8_t> px = device->ReadPixels();
    MaybeSave(*device, "shared_casters.png");
    EXPECT_EQ(renderer.stats().shadowCasters, 3);
    const int withShadows = renderer.stats().drawCalls;
    sun->shadows = LightShadows::None;
    renderer.Render(world);
    EXPECT_EQ(withShadows - renderer.stats().drawCalls, 1) << "three casters, one draw";
    const float open = Luma(See(px, {2.5f, 0, -2.3f}));
    EXPECT_GT(open, 0.45f);
    for (float x : xs) EXPECT_LT(Luma(See(px, {x + 0.3f, 0, -2.3f})), open * 0.8f) << "the shadow of the box at x " << x;
}

// One renderer over several frames skips what GL already holds (state and uniform
// values): a change still shows, undoing it gives back the first picture to the last
// value, and a frame that repeats the one before sends only what differs from draw to
// draw (the two objects' colours and placements, the shadow pass's instances).
TEST_F(SceneRender, AKeptRendererShowsEachChangeAndSendsLittleForARepeatedFrame) {
    Renderer renderer(*device);
    auto frame = [&] {
        renderer.Render(world);
        device->Finish();
        return device->ReadPixels();
    };
    GlCallCounter firstCounter;
    const std::vector<uint8_t> first = frame();
    const GlCallCounts firstCounts = firstCounter.Counts();
    Material& paint = *box->GetComponent<MeshRenderer>()->sharedMaterial();
    paint.SetColor(Color::Hex(0x2040D0));
    const Color blue = See(frame(), {0, 2.5f, 0});
    EXPECT_GT(blue.b, blue.r * 2.0f) << "the box repainted blue";
    paint.SetColor(Color::Hex(0xD03020));
    EXPECT_EQ(frame(), first);
    GlCallCounter counter;
    EXPECT_EQ(frame(), first);
    const GlCallCounts repeat = counter.Counts();
    EXPECT_EQ(repeat.draws, firstCounts.draws);
    EXPECT_LE(repeat.uniforms, 6) << "of " << firstCounts.uniforms << " in the first frame";
    EXPECT_LT(repeat.stateChanges, firstCounts.stateChanges);
}

TEST_F(SceneRender, AShadowMeshCastsInPlaceOfTheDrawnMesh) {
    // The drawn box is 3 m wide; a 1 m cube stands in for it in the shadow map.
    box->GetComponent<MeshRenderer>()->shadowMesh = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
    const std::vector<uint8_t> px = Draw();
    const float open = Luma(See(px, {6, 0, 0}));
    EXPECT_LT(Luma(See(px, {0, 0, -1.2f})), open * 0.8f) << "under the stand-in";
    EXPECT_NEAR(Luma(See(px, {1.2f, 0, -1.2f})), open, 0.03f) << "under the box but beside the stand-in";
}

// The GPU holds a mesh in the narrowest form that draws it: no index buffer when each
// corner is its own vertex, 16-bit indices below 65,536 vertices, and no uv or colour
// array where the mesh has none (the shader then reads (0, 0) and white). Every form
// must draw what the fullest form draws, value for value, submesh ranges and the
// shadow pass's draws included.
TEST_F(SceneRender, EveryStoredFormOfAMeshDrawsTheSamePicture) {
    // Two submeshes in two colours, so a range drawn from the wrong place shows: the
    // four sides (the camera sees the near one) and the top and bottom.
    Mesh full = MeshBuilder::Box({3, 1, 3});
    full.submeshes = {{0, 24}, {24, 12}};
    // One vertex per index, in index order: the same triangles in the same order.
    auto inOrder = [](const Mesh& m) {
        Mesh out;
        out.submeshes = m.submeshes;
        for (uint32_t i : m.indices) {
            out.positions.push_back(m.positions[i]);
            out.normals.push_back(m.normals[i]);
            out.uvs.push_back(m.uvs[i]);
            out.colors.push_back(m.colors[i]);
            out.indices.push_back(static_cast<uint32_t>(out.indices.size()));
        }
        out.MarkModified();
        return out;
    };
    // 70,000 unused vertices in front: the indices no longer fit in 16 bits.
    auto wide = [](Mesh m) {
        const size_t extra = 70000;
        m.positions.insert(m.positions.begin(), extra, Vec3{0, -50, 0});
        m.normals.insert(m.normals.begin(), extra, Vec3{0, 1, 0});
        m.uvs.insert(m.uvs.begin(), extra, Vec2{0, 0});
        m.colors.insert(m.colors.begin(), extra, Color::White());
        for (uint32_t& i : m.indices) i += static_cast<uint32_t>(extra);
        m.MarkModified();
        return m;
    };
    auto without = [](Mesh m, bool uvs, bool colors) {
        if (uvs) m.uvs.clear();
        if (colors) m.colors.clear();
        m.MarkModified();
        return m;
    };
    struct Case {
        const char* form;
        Mesh mesh;
    };
    const Case cases[] = {
        {"16-bit indices", full},
        {"drawn in order", inOrder(full)},
        {"32-bit indices", wide(full)},
        {"no uvs or colours, 16-bit indices", without(full, true, true)},
        {"no colours, drawn in order", without(inOrder(full), false, true)},
        {"no uvs, 32-bit indices", without(wide(full), true, false)},
    };
    MeshRenderer& renderer = *box->GetComponent<MeshRenderer>();
    renderer.SetSharedMaterials({Material::Create(ShaderKind::Lit, Color::Hex(0xD03020)),
                                 Material::Create(ShaderKind::Lit, Color::Hex(0x2040D0))});
    auto drawn = [&](const Mesh& mesh) {
        renderer.mesh = std::make_shared<Mesh>(mesh);
        return Draw();
    };
    // The fullest form there is: uvs, colours and 32-bit indices.
    const std::vector<uint8_t> reference = drawn(wide(full));
    const Color side = See(reference, {0, 2, -1.5f}), top = See(reference, {0, 2.5f, 0});
    ASSERT_GT(side.r, side.b * 2) << "the near side is red";
    ASSERT_GT(top.b, top.r * 2) << "the top is blue";
    ASSERT_LT(Luma(See(reference, {0.3f, 0, -2.3f})), Luma(See(reference, {6, 0, 0})) * 0.8f) << "the box casts";
    for (const Case& c : cases) {
        const std::vector<uint8_t> px = drawn(c.mesh);
        size_t differ = 0;
        for (size_t i = 0; i < px.size(); ++i) differ += px[i] != reference[i];
        EXPECT_EQ(differ, 0u) << c.form;
    }
}

TEST_F(SceneRender, SkyIsDarkerAndBluerOverheadThanAtTheHorizon) {
    camera->transform().SetLocalRotation(EulerDegrees(-15, 0, 0));  // the horizon low on the screen
    const std::vector<uint8_t> px = Draw();
    const Color top = PixelAt(px, device->width(), 640, 2);
    const Color horizon = See(px, {0, 30, 900});  // just above it
    EXPECT_LT(Luma(top), Luma(horizon));
    EXPECT_GT(top.b - top.r, horizon.b - horizon.r);
}

TEST_F(SceneRender, SkyExposureBrightensTheSky) {
    camera->transform().SetLocalRotation(EulerDegrees(-30, 0, 0));
    const Color normal = PixelAt(Draw(), device->width(), 640, 200);
    sky->SetFloat("_Exposure", 1.4f);
    const Color flash = PixelAt(Draw(), device->width(), 640, 200);
    EXPECT_NEAR(Luma(flash) / Luma(normal), 1.4f, 0.08f);
}

TEST_F(SceneRender, SkyRotationTurnsTheCloudsAboutTheVertical) {
    camera->transform().SetLocalRotation(EulerDegrees(-50, 0, 0));  // up into the clouds
    sky->SetFloat("_CloudCover", 0.6f);
    auto skyPixels = [&](float degrees) {
        sky->SetFloat("_Rotation", degrees);
        return Draw();
    };
    const std::vector<uint8_t> still = skyPixels(0), turned = skyPixels(90), round = skyPixels(360);
    int changed = 0, changedAfterFullTurn = 0;
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 1280; x += 7) {
            changed += std::abs(Luma(PixelAt(still, 1280, x, y)) - Luma(PixelAt(turned, 1280, x, y))) > 0.05f;
            changedAfterFullTurn += std::abs(Luma(PixelAt(still, 1280, x, y)) - Luma(PixelAt(round, 1280, x, y))) > 0.02f;
        }
    EXPECT_GT(changed, 200) << "a quarter turn moves the clouds";
    EXPECT_LT(changedAfterFullTurn, 5) << "a full turn brings them back";
}

TEST_F(SceneRender, FogFadesDistantGroundToTheFogColour) {
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Hex(0x4060FF);
    RenderSettings::fogStartDistance = 5;
    RenderSettings::fogEndDistance = 25;
    const std::vector<uint8_t> px = Draw();
    const Color far = See(px, {8, 0, 20});
    EXPECT_GT(far.b, far.r + 0.3f) << "ground past the fog end shows the fog colour";
}

TEST_F(SceneRender, CulledAndDisabledRenderersDrawNothing) {
    Renderer renderer(*device);
    renderer.Render(world);
    const int both = renderer.stats().drawCalls;
    box->GetComponent<MeshRenderer>()->SetEnabled(false);
    renderer.Render(world);
    EXPECT_LT(renderer.stats().drawCalls, both);
    box->GetComponent<MeshRenderer>()->SetEnabled(true);
    box->transform().SetLocalPosition({0, 2, -40});  // behind the camera
    renderer.Render(world);
    EXPECT_GE(renderer.stats().culled, 1);
}

// The box stands about 15 m from the camera; its shadow always comes from the full mesh.
TEST_F(SceneRender, FarOrTinyRenderersDrawTheirStandInOrNothing) {
    Renderer renderer(*device);
    MeshRenderer& r = *box->GetComponent<MeshRenderer>();
    const int boxTriangles = static_cast<int>(r.mesh->indices.size() / 3);
    renderer.Render(world);
    const RenderStats full = renderer.stats();
    const auto plane = std::make_shared<Mesh>(MeshBuilder::Plane({1, 1}, 1, 1));
    const auto strip = std::make_shared<Mesh>(MeshBuilder::Plane({1, 1}, 2, 1));
    const auto none = std::make_shared<Mesh>();
    constexpr float kPerspective = -1;
    struct Case {
        const char* what;
        std::vector<MeshRenderer::StandIn> standIns;
        float orthographicStandIn;  // kPerspective: the camera as set up
        int fewerTriangles;
        int fewerDraws;
    };
    const Case cases[] = {
        {"stand-in farther than the box", {{100.0f, plane}}, kPerspective, 0, 0},
        {"stand-in nearer than the box", {{5.0f, plane}}, kPerspective, boxTriangles - 2, 0},
        {"empty stand-in: nothing far off", {{5.0f, none}}, kPerspective, boxTriangles, 1},
        {"the farthest level passed wins", {{1.0f, strip}, {5.0f, plane}, {100.0f, none}}, kPerspective, boxTriangles - 2, 0},
        {"added out of order, still by distance", {{100.0f, none}, {5.0f, plane}, {1.0f, strip}}, kPerspective,
         boxTriangles - 2, 0},
        {"orthographic: as far off as the camera says", {{5.0f, plane}, {30.0f, none}}, 20.0f, boxTriangles - 2, 0},
        {"orthographic, no distance given: in full", {{5.0f, plane}}, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        r.standIns.clear();
        for (const MeshRenderer::StandIn& s : c.standIns) r.AddStandIn(s.distance, s.mesh);
        camera->orthographic = c.orthographicStandIn != kPerspective;
        camera->orthographicSize = 20.0f;
        camera->standInDistance = std::max(c.orthographicStandIn, 0.0f);
        renderer.Render(world);
        EXPECT_EQ(full.triangles - renderer.stats().triangles, c.fewerTriangles) << c.what;
        EXPECT_EQ(full.drawCalls - renderer.stats().drawCalls, c.fewerDraws) << c.what;
    }
    r.standIns.clear();
    camera->orthographic = false;
    camera->standInDistance = 0;

    // A least pixel radius just under the box's drawn radius keeps it, one just over drops
    // it (the far larger ground stays), in perspective and from straight above.
    const float boxRadius = r.mesh->bounds().Radius();
    const float boxDistance = glm::length(box->transform().position() - camera->transform().position());
    const float height = static_cast<float>(camera->pixelHeight());
    for (const bool orthographic : {false, true}) {
        camera->orthographic = orthographic;
        const float drawnRadius = orthographic ? boxRadius * height / (2.0f * camera->orthographicSize)
                                               : boxRadius * height / (2.0f * std::tan(glm::radians(camera->fieldOfView) * 0.5f)) / boxDistance;
        camera->minPixelRadius = drawnRadius * 0.9f;
        renderer.Render(world);
        EXPECT_EQ(renderer.stats().triangles, full.triangles) << "orthographic " << orthographic;
        camera->minPixelRadius = drawnRadius * 1.1f;
        renderer.Render(world);
        EXPECT_EQ(full.triangles - renderer.stats().triangles, boxTriangles) << "orthographic " << orthographic;
    }
    camera->orthographic = false;
    camera->minPixelRadius = 0;

    // Past the end of linear fog everything is the fog colour: not drawn at all.
    RenderSettings::fog = true;
    RenderSettings::fogEndDistance = 8;
    renderer.Render(world);
    EXPECT_EQ(renderer.stats().culled, full.culled + 1) << "the box lies wholly beyond the fog";
    RenderSettings::fogMode = FogMode::Exponential;
    renderer.Render(world);
    EXPECT_EQ(renderer.stats().culled, full.culled) << "exponential fog never hides completely";
}

}  // namespace
}  // namespace brevlo::test
