/*
 * Runs the 3-D part of a frame in two steps that share one Impl. Begin gathers the world's
 * cameras, meshes and sun into lists and starts the shadow map; Cameras then draws those lists for
 * each camera, so it must follow Begin in the same frame. Programs, materials, meshes and textures
 * are bound through small caches, which are dropped wherever other code may have changed GL's
 * state behind them.
 */
#include "platform/render/ScenePass.h"

#include <algorithm>
#include <iterator>

#include <epoxy/gl.h>

#include "platform/render/Camera.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScenePassInternal.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"

namespace platform {

// Deletes only while the context that made the names is live; in a later context the same numbers
// could belong to other objects.
void ScenePass::Impl::ReleaseGpu() {
    if (GpuContext::IsLive(generation)) {
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (rainVao) glDeleteVertexArrays(1, &rainVao);
        if (rainVbo) glDeleteBuffers(1, &rainVbo);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    }
    shadowFbo = shadowTex = rainVao = rainVbo = emptyVao = 0;
    rainCapacity = 0;
}

// Runs at the start of each Begin. After a change of context the old names are forgotten, not
// deleted, and the capacity goes back to 0 because the rain buffer it described is gone too.
void ScenePass::Impl::EnsureGpu() {
    if (generation != GpuContext::Current()) {
        shadowFbo = shadowTex = rainVao = rainVbo = emptyVao = 0;
        rainCapacity = 0;
        generation = GpuContext::Current();
    }
    if (!emptyVao) glGenVertexArrays(1, &emptyVao);
    if (!white) {
        white = std::make_shared<Texture>(1, 1, Color::White());
        white->filter = TextureFilter::Point;
    }
    if (!quad) {
        quad = std::make_shared<Mesh>();
        quad->positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        quad->normals.assign(4, Vec3{0, 0, -1});
        quad->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Both triangles run clockwise seen from the side the normals face (-z), matching the
        // GL_CW front faces set for the scene.
        quad->indices = {0, 1, 2, 0, 2, 3};
        quad->MarkModified();
    }
}

// Picks the shader variant for a material. Null means the draw is skipped: GatherDraws drops it,
// and a sky material is drawn by DrawSky instead. Shadow and gloss flags are added only for the
// lit kinds, so the others don't split into needless variants.
ShaderProgram* ScenePass::Impl::ProgramFor(const Material& m, bool receiveShadows) const {
    uint32_t flags = m.IsKeywordEnabled("_ALPHATEST_ON") ? kProgramAlphaTest : 0u;
    if (m.mainTexture()) flags |= kProgramTextured;
    switch (m.shader) {
        case ShaderKind::Unlit: return shaders.Get(ProgramKind::Unlit, flags);
        case ShaderKind::Water: return shaders.Get(ProgramKind::Water, 0);
        case ShaderKind::Sky: return nullptr;
        case ShaderKind::Lit:
        case ShaderKind::Transparent:
            if (shadowsOn && receiveShadows) flags |= kProgramShadows;
            if (m.GetFloat("_Glossiness") > 0.0f) flags |= kProgramGlossy;
            return shaders.Get(ProgramKind::Lit, flags);
    }
    return nullptr;
}

// Makes a program current and gives it the values shared by a whole camera pass. RenderCamera
// raises passStamp, so each program gets them once per camera, at its first use, however often the
// draws switch back to it.
void ScenePass::Impl::Use(ShaderProgram* p) {
    if (p == current) return;
    gl.UseProgram(p->nativeId());
    current = p;
    // Uniforms belong to a program, so even the same material must be sent again after a switch.
    currentMaterial = nullptr;
    if (p->passStamp == passStamp) return;
    p->passStamp = passStamp;
    p->Set(Uniform::ViewProj, viewProj);
    p->Set(Uniform::CameraPos, cameraPos);
    p->Set(Uniform::SunDir, toSun);
    p->Set(Uniform::SunColor, sunColor);
    const float k = RenderSettings::ambientIntensity;
    p->Set(Uniform::AmbientSky, Linear(RenderSettings::ambientLight) * k);
    p->Set(Uniform::AmbientGround, Linear(RenderSettings::ambientGroundColor) * k);
    float mode = 0;
    if (RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
            case FogMode::Linear: mode = 1; break;
            case FogMode::Exponential: mode = 2; break;
            case FogMode::ExponentialSquared: mode = 3; break;
        }
    }
    // A shorter draw distance brings the haze in with it.
    const float reach = RenderQuality::DrawDistanceScale();
    // At a reach of 0.5, fog from 100 to 300 runs from 50 to 150 and a density of 0.01 becomes
    // 0.02, so the same haze builds up in half the distance.
    p->Set(Uniform::FogParams, Vec4{mode, RenderSettings::fogStartDistance * reach,
                                    RenderSettings::fogEndDistance * reach, RenderSettings::fogDensity / reach});
    p->Set(Uniform::FogColor, Linear(RenderSettings::fogColor));
    p->Set(Uniform::Time, time);
    p->Set(Uniform::MainTex, kMainTexUnit);
    p->Set(Uniform::ShadowMap, kShadowUnit);
    p->Set(Uniform::CloudTex, kCloudUnit);
    p->Set(Uniform::ShadowMatrix, shadowMatrix);
    p->Set(Uniform::ShadowNormalOffset, shadowNormalOffset);
    if (sun) {
        const float distance = ShadowDistance();
        p->Set(Uniform::ShadowParams, Vec4{std::clamp(sun->shadowStrength, 0.0f, 1.0f), 1.0f / shadowSize,
                                           distance * 0.8f, distance});
    }
}

void ScenePass::Impl::BindTexture(int unit, Texture* texture) {
    // An upload binds the texture on the active unit, the one it is bound to next
    // anyway; a render texture made here binds framebuffers as well.
    gl.SelectUnit(unit);
    // NativeId may build or upload the texture, so it has to come before the cached bind. It gives
    // 0 for a render texture without a usable size, and the white texture then stands in.
    uint32_t id = texture ? texture->NativeId() : 0;
    if (!id) id = white->NativeId();
    if (texture && texture->isRenderTarget()) gl.Forget();
    gl.BindTexture(unit, id);
}

// Needs Use first, since it writes to the current program. A material is sent once per run of
// draws that share it, which is why the opaque list groups by material.
void ScenePass::Impl::BindMaterial(Material& m) {
    if (&m == currentMaterial) return;
    currentMaterial = &m;
    ShaderProgram& p = *current;
    p.Set(Uniform::Color, ToVec(m.HasColor("_Color") ? m.GetColor("_Color") : Color::White()));
    BindTexture(kMainTexUnit, m.mainTexture().get());
    const Vec2 scale = m.GetTextureScale("_MainTex"), offset = m.GetTextureOffset("_MainTex");
    p.Set(Uniform::MainTexST, Vec4{scale.x, scale.y, offset.x, offset.y});
    p.Set(Uniform::Gloss, m.GetFloat("_Glossiness"));
    p.Set(Uniform::Cutoff, m.GetFloat("_Cutoff", 0.5f));
    p.Set(Uniform::Emission, m.IsKeywordEnabled("_EMISSION") ? Linear(m.GetColor("_EmissionColor")) : Vec3{0});
    p.Set(Uniform::Fogless, m.IsKeywordEnabled("_NOFOG") ? 1.0f : 0.0f);
    if (m.shader == ShaderKind::Water) {
        p.Set(Uniform::DeepColor, ToVec(m.GetColor("_DeepColor")));
        p.Set(Uniform::WaveParams, Vec2{m.GetFloat("_WaveScale", 0.35f), m.GetFloat("_WaveSpeed", 1.0f)});
    }
}

// Returns the triangles sent, which DrawOpaque adds up to decide when to flush: 36 indices count
// as 12. A mesh that fails to bind or an empty submesh gives 0 and leaves the stats alone.
int ScenePass::Impl::DrawMesh(Mesh& mesh, const Draw& d, RenderStats& stats) {
    if (&mesh != currentMesh) {
        if (!mesh.Bind()) return 0;
        currentMesh = &mesh;
    }
    const SubMesh sm = mesh.GetSubMesh(d.submesh);
    if (sm.indexCount == 0) return 0;
    mesh.DrawBound(sm.indexStart, sm.indexCount);
    const int triangles = static_cast<int>(sm.indexCount / 3);
    ++stats.drawCalls;
    stats.triangles += triangles;
    return triangles;
}

void ScenePass::Impl::Begin(World& world, RenderStats& stats) {
    EnsureGpu();
    gl.Forget();
    time = static_cast<float>(world.time().gameTime);
    // The lists hold raw pointers into the world, so its components must stay alive until Cameras
    // has finished.
    Gather(world);
    RenderShadows(stats);
    // Start the shadow map rasterizing now, so it runs while the caller does other
    // work before the first camera that samples it.
    glFlush();
}

void ScenePass::Impl::Cameras(int screenW, int screenH, RenderStats& stats, std::span<const Rect> uiCover) {
    gl.Forget();  // the UI has drawn since Begin
    // Gather sorted render-texture cameras to the front, so the first one without a target ends
    // that group. Within it, shadowed A, plain B, shadowed C, plain D come out as B, D, A, C,
    // which gives the shadow map more time before it is sampled.
    const auto screenStart = std::find_if(cameras.begin(), cameras.end(),
                                          [](const CameraItem& c) { return !c.camera->targetTexture; });
    // Render-texture cameras without shadows first, keeping their order: moved one by
    // one (there are a few), since std::stable_partition takes a heap buffer.
    for (auto it = cameras.begin(); it != screenStart; ++it)
        if (!it->camera->renderShadows)
            for (auto at = it; at != cameras.begin() && std::prev(at)->camera->renderShadows; --at)
                std::iter_swap(at, std::prev(at));
    // Points into cameras, so it is taken only after the reordering; a later swap would leave it
    // on another camera.
    const CameraItem* view = ViewCamera();
    // With no camera on the screen (a UI-only scene) the UI must not draw over
    // whatever the last frame left.
    if (screenStart == cameras.end()) {
        gl.BindFramebuffer(0);
        // A scissor box left on would limit the clear to part of the screen.
        gl.Disable(GlState::kScissorTest);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const CameraItem& c : cameras) {
        RenderCamera(c, screenW, screenH, &c == view, uiCover, stats);
        if (c.camera->targetTexture) c.camera->targetTexture->MarkDrawn();
    }
    Finish(screenW, screenH);
}

// Follows the same choice of clear as BindTarget, and the two must change together. One screen
// camera that clears colour is enough for false, even if its rect is small.
bool ScenePass::Impl::KeepsScreenColour() const {
    bool anyScreen = false;
    for (const CameraItem& c : cameras) {
        const Camera& cam = *c.camera;
        if (cam.targetTexture) continue;
        anyScreen = true;
        // A sky camera with no sky clears to its background colour instead.
        const bool skyClears = cam.clearFlags == CameraClearFlags::Skybox && !SkyOf(cam);
        if (cam.clearFlags == CameraClearFlags::SolidColor || skyClears) return false;
    }
    return anyScreen;
}

// Leaves the default framebuffer and a full-screen viewport for whatever draws next, and forgets
// the program and mesh so that no later draw takes them for still bound.
void ScenePass::Impl::Finish(int screenW, int screenH) {
    glBindVertexArray(0);
    gl.BindFramebuffer(0);
    gl.Viewport(0, 0, screenW, screenH);
    current = nullptr;
    currentMesh = nullptr;
}

ScenePass::ScenePass(ShaderLibrary& shaders) : impl_(std::make_unique<Impl>(shaders)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs that to destroy it.
ScenePass::~ScenePass() = default;

void ScenePass::Begin(World& world, RenderStats& stats) { impl_->Begin(world, stats); }

void ScenePass::DrawCameras(int screenWidth, int screenHeight, RenderStats& stats, std::span<const Rect> uiCover) {
    impl_->Cameras(screenWidth, screenHeight, stats, uiCover);
}

bool ScenePass::KeepsScreenColour() const { return impl_->KeepsScreenColour(); }

// Passes no UI cover, so screen cameras draw their whole rect.
void ScenePass::Render(World& world, int screenWidth, int screenHeight, RenderStats& stats) {
    Begin(world, stats);
    DrawCameras(screenWidth, screenHeight, stats);
}

}  // namespace platform
