#include "platform/render/ScenePass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRain.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

constexpr int kMainTexUnit = 0;
constexpr int kShadowUnit = 1;
constexpr int kCloudUnit = 2;
// How a camera hands its opaque draws to the rasterizer (see RenderCamera): in about
// this many equal parts, none under the smallest part's triangles.
constexpr int kFlushParts = 5;
constexpr int kMinFlushTriangles = 2000;

Vec3 Linear(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }
Vec4 ToVec(Color c) { return {c.r, c.g, c.b, c.a}; }

struct MeshItem {
    MeshRenderer* renderer;
    Mesh* mesh;
    Mat4 model;
    glm::mat3 normalMatrix;
    Vec3 center;
    float radius;
    uint32_t layerBit;
};

struct SpriteItem {
    SpriteRenderer* sprite;
    Mat4 world;
    uint32_t layerBit;
};

struct CameraItem {
    Camera* camera;
    Mat4 world;
};

// Planes of a view-projection (GL clip space), normals pointing inwards.
struct Frustum {
    Vec4 planes[6];

    static Frustum From(const Mat4& m) {
        Frustum f;
        const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
        const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
        const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
        const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        f.planes[0] = r3 + r0;
        f.planes[1] = r3 - r0;
        f.planes[2] = r3 + r1;
        f.planes[3] = r3 - r1;
        f.planes[4] = r3 + r2;
        f.planes[5] = r3 - r2;
        for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
        return f;
    }

    bool Sees(const Vec3& c, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
        return true;
    }
};

struct Draw {
    const MeshItem* item = nullptr;
    Mesh* mesh = nullptr;  // the item's mesh or its stand-in for this camera
    const SpriteItem* sprite = nullptr;
    Material* material = nullptr;
    ShaderProgram* program = nullptr;
    int submesh = 0;
    float distance = 0;
};

float MaxScale(const glm::mat3& m) {
    return std::sqrt(std::max({glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])}));
}

}  // namespace

struct ScenePass::Impl {
    explicit Impl(ShaderLibrary& s) : shaders(s) {}
    ~Impl() { ReleaseGpu(); }

    ShaderLibrary& shaders;

    // Gathered each frame.
    std::vector<CameraItem> cameras;
    std::vector<MeshItem> meshes;
    std::vector<SpriteItem> sprites;
    std::vector<ParticleRain*> rains;
    Light* sun = nullptr;
    Vec3 toSun{0, 1, 0};
    Vec3 sunColor{0, 0, 0};
    float time = 0;

    // Shadow state of this frame.
    bool shadowsOn = false;
    Frustum shadowFrustum{};
    Mat4 shadowMatrix{1.0f};
    float shadowNormalOffset = 0;

    // GPU objects owned here.
    uint64_t generation = 0;
    uint32_t shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    uint32_t rainVao = 0, rainVbo = 0;
    int rainCapacity = 0;
    uint32_t emptyVao = 0;

    std::shared_ptr<Texture> white;
    std::shared_ptr<Texture> clouds;
    std::shared_ptr<Mesh> quad;
    Material defaultMaterial{ShaderKind::Lit, "Default"};

    // Per pass.
    uint64_t passStamp = 0;
    Mat4 viewProj{1.0f};
    Vec3 cameraPos{0};
    ShaderProgram* current = nullptr;
    Material* currentMaterial = nullptr;
    Mesh* currentMesh = nullptr;
    std::vector<Draw> opaque;
    std::vector<Draw> transparent;
    std::vector<const MeshItem*> solidCasters, cutoutCasters;

    void ReleaseGpu() {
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

    void EnsureGpu() {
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
        if (!clouds) clouds = ProceduralTextures::CloudNoise(256);
        if (!quad) {
            quad = std::make_shared<Mesh>();
            quad->positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
            quad->normals.assign(4, Vec3{0, 0, -1});
            quad->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            quad->indices = {0, 1, 2, 0, 2, 3};
            quad->MarkModified();
        }
    }

    // --- gathering ----------------------------------------------------------------------

    void Gather(World& world) {
        cameras.clear();
        meshes.clear();
        sprites.clear();
        rains.clear();
        sun = nullptr;
        struct Node {
            SceneObject* object;
            Mat4 parent;
        };
        std::vector<Node> stack;
        const std::vector<SceneObject*> roots = world.Roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, Mat4(1.0f)});
        while (!stack.empty()) {
            const Node node = stack.back();
            stack.pop_back();
            SceneObject& o = *node.object;
            if (!o.activeInHierarchy()) continue;
            const Mat4 model = node.parent * o.transform().LocalMatrix();
            const uint32_t layerBit = 1u << (static_cast<uint32_t>(o.layer) & 31u);
            for (const auto& owned : o.Components()) {
                Component* c = owned.get();
                if (!c->enabled() || c->isDestroyed()) continue;
                if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
                    Mesh* mesh = r->mesh.get();
                    if (!mesh || mesh->indices.empty()) continue;
                    const glm::mat3 linear(model);
                    const Bounds& b = mesh->bounds();
                    meshes.push_back({r, mesh, model, glm::inverseTranspose(linear), Vec3(model * Vec4(b.center, 1.0f)),
                                      b.Radius() * MaxScale(linear), layerBit});
                } else if (auto* cam = dynamic_cast<Camera*>(c)) {
                    cameras.push_back({cam, model});
                } else if (auto* light = dynamic_cast<Light*>(c)) {
                    if (!sun && light->type == LightType::Directional) {
                        sun = light;
                        const Vec3 forward = glm::normalize(Vec3(model[2]));
                        toSun = -forward;
                        sunColor = Linear(light->color) * light->intensity;
                    }
                } else if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
                    sprites.push_back({s, model, layerBit});
                } else if (auto* rain = dynamic_cast<ParticleRain*>(c)) {
                    rains.push_back(rain);
                }
            }
            const auto& children = o.transform().ChildIds();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (SceneObject* child = world.Resolve(*it)) stack.push_back({child, model});
        }
        if (!sun) sunColor = Vec3{0};
        // Render-texture cameras first (their pictures appear in this frame's UI), then
        // by depth; equal depths keep hierarchy order.
        std::stable_sort(cameras.begin(), cameras.end(), [](const CameraItem& a, const CameraItem& b) {
            const bool at = a.camera->targetTexture != nullptr, bt = b.camera->targetTexture != nullptr;
            if (at != bt) return at;
            return a.camera->depth < b.camera->depth;
        });
    }

    const CameraItem* ViewCamera() const {
        Camera* main = Camera::main();
        for (const CameraItem& c : cameras)
            if (c.camera == main && !c.camera->targetTexture) return &c;
        for (const CameraItem& c : cameras)
            if (!c.camera->targetTexture && !c.camera->orthographic) return &c;
        return nullptr;
    }

    // --- programs and materials -----------------------------------------------------------

    ShaderProgram* ProgramFor(const Material& m, bool receiveShadows) const {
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

    void Use(ShaderProgram* p) {
        if (p == current) return;
        p->Use();
        current = p;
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

    // Selects the unit before the texture may upload (uploading binds on the active
    // unit, which must not be the shadow map's).
    void BindTexture(int unit, Texture* texture) {
        glActiveTexture(GL_TEXTURE0 + unit);
        uint32_t id = texture ? texture->NativeId() : 0;
        if (!id) id = white->NativeId();
        glBindTexture(GL_TEXTURE_2D, id);
    }

    void BindMaterial(Material& m) {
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
        if (m.shader == ShaderKind::Water) {
            p.Set(Uniform::DeepColor, ToVec(m.GetColor("_DeepColor")));
            p.Set(Uniform::WaveParams, Vec2{m.GetFloat("_WaveScale", 0.35f), m.GetFloat("_WaveSpeed", 1.0f)});
        }
    }

    // Returns the number of triangles drawn.
    int DrawMesh(Mesh& mesh, const Draw& d, RenderStats& stats) {
        if (&mesh != currentMesh) {
            if (!mesh.Bind()) return 0;
            currentMesh = &mesh;
        }
        const SubMesh sm = mesh.GetSubMesh(d.submesh);
        if (sm.indexCount == 0) return 0;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * sizeof(uint32_t)));
        const int triangles = static_cast<int>(sm.indexCount / 3);
        ++stats.drawCalls;
        stats.triangles += triangles;
        return triangles;
    }

    // --- shadows ---------------------------------------------------------------------------

    // The scene's shadow reach as the graphics setting allows it, metres; 0 is no shadows.
    static float ShadowDistance() { return RenderSettings::shadowDistance * RenderQuality::ShadowDistanceScale(); }

    void RenderShadows(RenderStats& stats) {
        shadowsOn = false;
        shadowMatrix = Mat4(1.0f);
        const CameraItem* view = ViewCamera();
        if (!sun || sun->shadows == LightShadows::None || !view || ShadowDistance() <= 0) return;
        ShaderProgram* depthProgram = shaders.Get(ProgramKind::ShadowDepth, 0);
        if (!depthProgram) return;
        const int wanted = std::clamp(
            static_cast<int>(static_cast<float>(RenderSettings::shadowMapSize) * RenderQuality::ShadowMapScale()), 256,
            4096);
        if (shadowFbo && shadowSize != wanted) {
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowTex);
            shadowFbo = shadowTex = 0;
        }
        if (!shadowFbo) {
            shadowSize = wanted;
            glGenTextures(1, &shadowTex);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            // Sixteen bits resolve the light's depth range to a few millimetres, far finer
            // than the normal offset against acne, and halve what clearing, writing and
            // sampling the map move.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_SHORT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &shadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }

        // One cascade: a square around the part of the view nearest the camera, snapped
        // to whole texels so shadow edges do not crawl as the camera moves.
        const Vec3 camPos = Vec3(view->world[3]);
        Vec3 camForward = Vec3(view->world[2]);
        camForward.y *= 0.5f;  // looking down a slope should not pull the square away
        camForward = glm::length(camForward) > 1e-4f ? glm::normalize(camForward) : kForward;
        const float radius = ShadowDistance() * 0.55f;
        const Vec3 centre = camPos + camForward * (radius * 0.75f);
        const Vec3 lightDir = -toSun;
        const Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3{0, 0, 1} : kUp;
        const Mat4 lightView = glm::lookAt(Vec3{0}, lightDir, up);
        Vec3 lc = Vec3(lightView * Vec4(centre, 1.0f));
        const float texel = 2.0f * radius / shadowSize;
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        const float depthCentre = -lc.z;
        constexpr float kCasterReach = 120.0f;  // metres towards the sun that may still cast in
        const Mat4 lightProj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                          depthCentre - radius - kCasterReach, depthCentre + radius);
        const Mat4 lightViewProj = lightProj * lightView;
        const Mat4 bias = glm::translate(Mat4(1.0f), Vec3{0.5f}) * glm::scale(Mat4(1.0f), Vec3{0.5f});
        shadowMatrix = bias * lightViewProj;
        shadowNormalOffset = texel * std::max(sun->shadowBias, 0.0f);

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        // Depth writes happen only with the depth test on (the UI pass leaves it off).
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Back faces only: half the depth fill, and the stored depth lies behind the lit
        // front faces, so they do not shadow themselves. Meshes that cast must be closed
        // (open sheets such as decals should not cast).
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // A unit of a 16-bit map is some 3 mm here: a quarter keeps contact shadows
        // from pulling away from what casts them.
        glPolygonOffset(1.1f, 0.25f);
        current = nullptr;
        currentMesh = nullptr;
        const Frustum frustum = Frustum::From(lightViewProj);
        shadowFrustum = frustum;
        // Depth alone does not depend on the material or on the order of draws, so the
        // casters of one mesh go in instanced draws; cut-outs need their texture each.
        solidCasters.clear();
        cutoutCasters.clear();
        for (const MeshItem& item : meshes) {
            if (!item.renderer->castShadows || !frustum.Sees(item.center, item.radius)) continue;
            const Material* m0 = item.renderer->MaterialForSubMesh(0);
            if (m0 && (m0->isTransparent() || m0->shader == ShaderKind::Sky)) continue;
            (m0 && m0->IsKeywordEnabled("_ALPHATEST_ON") ? cutoutCasters : solidCasters).push_back(&item);
        }
        std::stable_sort(solidCasters.begin(), solidCasters.end(),
                         [](const MeshItem* a, const MeshItem* b) { return CasterOf(*a) < CasterOf(*b); });
        DrawSolidCasters(*depthProgram, lightViewProj, stats);
        if (!cutoutCasters.empty()) {
            if (ShaderProgram* p = shaders.Get(ProgramKind::ShadowDepth, kProgramAlphaTest)) DrawCutoutCasters(*p, lightViewProj, stats);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glCullFace(GL_BACK);
        current = nullptr;
        shadowsOn = true;
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0 + kMainTexUnit);
    }

    // What a solid caster puts into the shadow map: its stand-in shape, if it has one.
    static Mesh* CasterOf(const MeshItem& item) {
        const std::shared_ptr<Mesh>& proxy = item.renderer->shadowMesh;
        return proxy ? proxy.get() : item.mesh;
    }

    // Casters sorted by mesh: each run of one mesh in instanced draws of up to
    // kMaxInstances, or one by one should the instanced program not build.
    void DrawSolidCasters(ShaderProgram& single, const Mat4& lightViewProj, RenderStats& stats) {
        ShaderProgram* instanced = shaders.Get(ProgramKind::ShadowDepth, kProgramInstanced);
        ShaderProgram& p = instanced ? *instanced : single;
        p.Use();
        current = &p;
        p.Set(Uniform::ViewProj, lightViewProj);
        const size_t perDraw = instanced ? kMaxInstances : 1;
        std::array<Mat4, kMaxInstances> models;
        for (size_t i = 0; i < solidCasters.size();) {
            Mesh& mesh = *CasterOf(*solidCasters[i]);
            size_t end = i + 1;
            while (end < solidCasters.size() && CasterOf(*solidCasters[end]) == &mesh) ++end;
            if (mesh.indices.empty() || !mesh.Bind()) {
                i = end;
                continue;
            }
            const auto indexCount = static_cast<GLsizei>(mesh.indices.size());
            for (; i < end;) {
                const int n = static_cast<int>(std::min(end - i, perDraw));
                if (instanced) {
                    for (int k = 0; k < n; ++k) models[k] = solidCasters[i + k]->model;
                    p.Set(Uniform::Models, std::span<const Mat4>(models.data(), n));
                    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, n);
                } else {
                    p.Set(Uniform::Model, solidCasters[i]->model);
                    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
                }
                ++stats.drawCalls;
                stats.shadowCasters += n;
                stats.triangles += n * indexCount / 3;
                i += n;
            }
        }
        currentMesh = nullptr;
    }

    void DrawCutoutCasters(ShaderProgram& p, const Mat4& lightViewProj, RenderStats& stats) {
        p.Use();
        current = &p;
        currentMaterial = nullptr;
        p.Set(Uniform::ViewProj, lightViewProj);
        p.Set(Uniform::MainTex, kMainTexUnit);
        for (const MeshItem* item : cutoutCasters) {
            // Texture, tint, tiling and cut-off as the camera draws them.
            BindMaterial(*item->renderer->MaterialForSubMesh(0));
            p.Set(Uniform::Model, item->model);
            if (!item->mesh->Bind()) continue;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item->mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            ++stats.shadowCasters;
            stats.triangles += static_cast<int>(item->mesh->indices.size() / 3);
        }
        currentMesh = nullptr;
    }

    // --- cameras -----------------------------------------------------------------------------

    // The sky a camera draws: its own or the scene's, if that is a sky material.
    static const Material* SkyOf(const Camera& cam) {
        const Material* sky = cam.skybox ? cam.skybox.get() : RenderSettings::skybox.get();
        return sky && sky->shader == ShaderKind::Sky ? sky : nullptr;
    }

    // Where a camera draws: its framebuffer (0 for the screen) and its pixels there.
    struct Target {
        uint32_t fbo = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Binds the camera's target, limits drawing to its rect and clears what it asks
    // to; false when the rect has no pixels or the render texture cannot be drawn to.
    bool BindTarget(const Camera& cam, const Material* sky, int screenW, int screenH, Target& t) {
        int fullW = screenW, fullH = screenH;
        if (cam.targetTexture) {
            t.fbo = cam.targetTexture->NativeFramebuffer();
            if (!t.fbo) return false;
            fullW = cam.targetTexture->width();
            fullH = cam.targetTexture->height();
        }
        t.x = std::clamp(static_cast<int>(std::lround(cam.rect.x * fullW)), 0, fullW);
        t.y = std::clamp(static_cast<int>(std::lround(cam.rect.y * fullH)), 0, fullH);
        t.width = std::clamp(static_cast<int>(std::lround((cam.rect.x + cam.rect.width) * fullW)), 0, fullW) - t.x;
        t.height = std::clamp(static_cast<int>(std::lround((cam.rect.y + cam.rect.height) * fullH)), 0, fullH) - t.y;
        if (t.width <= 0 || t.height <= 0) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(t.x, t.y, t.width, t.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(t.x, t.y, t.width, t.height);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        switch (cam.clearFlags) {
            case CameraClearFlags::Skybox:
                // The sky covers every pixel the scene leaves, so only depth needs clearing.
                if (sky) {
                    glClear(GL_DEPTH_BUFFER_BIT);
                    break;
                }
                [[fallthrough]];
            case CameraClearFlags::SolidColor: {
                const Color bg = cam.backgroundColor;
                glClearColor(bg.r, bg.g, bg.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClearFlags::Nothing: break;
        }
        return true;
    }

    // uiCover: screen rects the UI paints over opaquely (see HideUnderUi).
    void RenderCamera(const CameraItem& ci, int screenW, int screenH, bool withRain, std::span<const Rect> uiCover,
                      RenderStats& stats) {
        Camera& cam = *ci.camera;
        const Material* sky = SkyOf(cam);
        Target target;
        if (!BindTarget(cam, sky, screenW, screenH, target)) return;
        ++stats.cameras;
        if (!cam.targetTexture) HideUnderUi(uiCover, target.x, target.y, target.width, target.height, screenH, stats);

        const Mat4 view = cam.ViewMatrix();
        const Mat4 proj = cam.ProjectionMatrix(static_cast<float>(target.width) / static_cast<float>(target.height));
        viewProj = proj * view;
        cameraPos = Vec3(ci.world[3]);
        ++passStamp;
        current = nullptr;
        currentMesh = nullptr;
        const Frustum frustum = Frustum::From(viewProj);

        const int opaqueTriangles = GatherDraws(cam, frustum, target.height, stats);
        DrawOpaque(opaqueTriangles, stats);
        if (cam.clearFlags == CameraClearFlags::Skybox && sky) DrawSky(*sky, view, proj, stats);
        DrawTransparent(ci.world, stats);
        if (withRain) DrawRain(stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }

    // What the camera sees, as draws: `opaque` sorted for drawing, `transparent` (meshes
    // and sprites) unsorted. Returns the opaque draws' triangles. viewHeight in pixels.
    int GatherDraws(const Camera& cam, const Frustum& frustum, int viewHeight, RenderStats& stats) {
        // Linear fog hides everything beyond its end in one flat colour, close to the
        // sky's at the horizon, so nothing wholly out there is worth drawing. Fog is
        // radial and the far plane flat, so this also trims the far corners of the view.
        const bool fogHides = RenderSettings::fog && RenderSettings::fogMode == FogMode::Linear && !cam.orthographic;
        // The graphics setting's draw distance cuts the view short too, fog or none.
        const float reach = RenderQuality::DrawDistanceScale();
        float visibleReach = fogHides ? RenderSettings::fogEndDistance * reach : std::numeric_limits<float>::infinity();
        if (reach < 1.0f && !cam.orthographic) visibleReach = std::min(visibleReach, cam.farClipPlane * reach);

        // Pixels per metre at unit distance (perspective) or anywhere (orthographic), for
        // dropping what would come out smaller than the camera's least pixel radius.
        const float h = static_cast<float>(viewHeight);
        const float pixelsPerMetre = cam.orthographic
                                         ? h / (2.0f * std::max(cam.orthographicSize, 1e-4f))
                                         : h / (2.0f * std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)) * 0.5f));

        opaque.clear();
        transparent.clear();
        int opaqueTriangles = 0;
        for (const MeshItem& item : meshes) {
            if (!(item.layerBit & cam.cullingMask)) continue;
            const float distance = glm::length(item.center - cameraPos);
            const float pixelRadius = item.radius * pixelsPerMetre / (cam.orthographic ? 1.0f : std::max(distance, 1e-4f));
            if (!frustum.Sees(item.center, item.radius) || distance - item.radius > visibleReach ||
                pixelRadius < cam.minPixelRadius) {
                ++stats.culled;
                continue;
            }
            Mesh* mesh = item.mesh;
            const MeshRenderer& r = *item.renderer;
            if (!r.standIns.empty()) {
                mesh = r.MeshAt(cam.orthographic ? cam.standInDistance : distance - item.radius);
                if (!mesh) continue;
            }
            // Sampling the shadow map is the dearest part of the lit shader on a software
            // rasterizer; whatever lies outside the shadowed box skips it.
            const bool receives =
                r.receiveShadows && shadowsOn && cam.renderShadows && shadowFrustum.Sees(item.center, item.radius);
            const int subs = mesh->subMeshCount();
            for (int s = 0; s < subs; ++s) {
                Material* m = r.MaterialForSubMesh(s);
                if (!m) m = &defaultMaterial;
                ShaderProgram* p = ProgramFor(*m, receives);
                if (!p) continue;
                const Draw d{&item, mesh, nullptr, m, p, s, distance};
                if (m->isTransparent()) {
                    transparent.push_back(d);
                } else {
                    opaque.push_back(d);
                    opaqueTriangles += static_cast<int>(mesh->GetSubMesh(s).indexCount / 3);
                }
            }
        }
        // Near and small first, huge (ground, roads) last, so early depth rejection
        // skips the hidden parts of the big surfaces: on a software rasterizer shading
        // pixels costs far more than switching programs or materials. Draws at about
        // the same depth still group by program and material.
        for (Draw& d : opaque) d.distance = std::floor((d.distance + d.item->radius) * 0.25f);
        std::sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
            if (a.distance != b.distance) return a.distance < b.distance;
            if (a.program != b.program) return a.program < b.program;
            if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
            return a.mesh < b.mesh;
        });

        if (ShaderProgram* spriteProgram = shaders.Get(ProgramKind::Unlit, kProgramTextured)) {
            for (const SpriteItem& s : sprites) {
                if (!(s.layerBit & cam.cullingMask)) continue;
                const Vec3 pos = Vec3(s.world[3]);
                const float radius = glm::length(s.sprite->size) * MaxScale(glm::mat3(s.world));
                if (!frustum.Sees(pos, radius)) {
                    ++stats.culled;
                    continue;
                }
                Draw d;
                d.sprite = &s;
                d.program = spriteProgram;
                d.distance = glm::length(pos - cameraPos) - s.sprite->sortingOrder * 1e-3f;
                transparent.push_back(d);
            }
        }
        return opaqueTriangles;
    }

    void DrawOpaque(int opaqueTriangles, RenderStats& stats) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // the world is left-handed; see Mesh
        glDisable(GL_BLEND);
        // A software rasterizer starts on a picture only when it is flushed, while the
        // thread that sends the draws shades their vertices: handed over in parts, both
        // work at once. Equal parts keep the last one small, and that is what the
        // rasterizer still has to do once everything is sent; too many small ones would
        // cost it a pass over the picture's tiles each.
        const int flushAt = std::max(kMinFlushTriangles, opaqueTriangles / kFlushParts);
        int unflushed = 0;
        for (const Draw& d : opaque) {
            Use(d.program);
            BindMaterial(*d.material);
            d.program->Set(Uniform::Model, d.item->model);
            d.program->Set(Uniform::NormalMatrix, d.item->normalMatrix);
            unflushed += DrawMesh(*d.mesh, d, stats);
            if (unflushed >= flushAt) {
                glFlush();
                unflushed = 0;
            }
        }
    }

    // Far to near over what is already drawn, without writing depth. camWorld turns
    // billboards to face the camera.
    void DrawTransparent(const Mat4& camWorld, RenderStats& stats) {
        if (transparent.empty()) return;
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Draw& d : transparent) {
            if (d.sprite) {
                DrawSprite(*d.sprite, camWorld, *d.program, stats);
                continue;
            }
            glEnable(GL_CULL_FACE);
            Use(d.program);
            BindMaterial(*d.material);
            d.program->Set(Uniform::Model, d.item->model);
            d.program->Set(Uniform::NormalMatrix, d.item->normalMatrix);
            DrawMesh(*d.mesh, d, stats);
        }
    }

    // Opaque UI will paint over these pixels whatever the scene puts there. A depth
    // nearer than anything fails every fragment behind it in the early depth test,
    // which on a software rasterizer spares nearly all of their cost; the sky, drawn
    // at the far plane, fails there too.
    void HideUnderUi(std::span<const Rect> uiCover, int x0, int y0, int w, int h, int screenH, RenderStats& stats) {
        if (uiCover.empty()) return;
        glClearDepth(0.0);
        for (const Rect& r : uiCover) {
            // The UI's rows run down from the top of the screen, GL's up from the bottom.
            const int left = std::max(x0, static_cast<int>(r.x));
            const int right = std::min(x0 + w, static_cast<int>(r.x + r.width));
            const int bottom = std::max(y0, screenH - static_cast<int>(r.y + r.height));
            const int top = std::min(y0 + h, screenH - static_cast<int>(r.y));
            if (right <= left || top <= bottom) continue;
            glScissor(left, bottom, right - left, top - bottom);
            glClear(GL_DEPTH_BUFFER_BIT);
            ++stats.uiCoverRects;
        }
        glClearDepth(1.0);
        glScissor(x0, y0, w, h);
    }

    void DrawSky(const Material& sky, const Mat4& view, const Mat4& proj, RenderStats& stats) {
        ShaderProgram* p = shaders.Get(ProgramKind::Sky, 0);
        if (!p) return;
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        p->Use();
        current = p;
        currentMaterial = nullptr;
        const Mat4 rotationOnly = Mat4(glm::mat3(view));
        p->Set(Uniform::InvViewRot, glm::inverse(proj * rotationOnly));
        // Exposure multiplies the displayed colour (1.4 is a lightning flash); the
        // shader works on squared values, so the colours take its square.
        const float exposure = sky.GetFloat("_Exposure", 1.0f) * sky.GetFloat("_Exposure", 1.0f);
        p->Set(Uniform::SkyTint, Linear(sky.GetColor("_SkyTint")) * exposure);
        p->Set(Uniform::HorizonColor, Linear(sky.GetColor("_HorizonColor")) * exposure);
        p->Set(Uniform::GroundColor, Linear(sky.GetColor("_GroundColor")) * exposure);
        const Color cloud = sky.GetColor("_CloudColor");
        p->Set(Uniform::CloudColor, Vec4{Linear(cloud) * exposure, cloud.a});
        const float turn = glm::radians(sky.GetFloat("_Rotation"));
        p->Set(Uniform::SkyParams, Vec4{std::cos(turn), std::sin(turn), std::cos(sky.GetFloat("_SunSize", 0.04f) * 0.6f),
                                        sky.GetFloat("_CloudCover", 0.5f)});
        p->Set(Uniform::SunDir, toSun);
        p->Set(Uniform::SunColor, sunColor * exposure);
        p->Set(Uniform::CloudTex, kCloudUnit);
        std::shared_ptr<Texture> cloudTex = sky.GetTexture("_CloudTex");
        BindTexture(kCloudUnit, cloudTex ? cloudTex.get() : clouds.get());
        glBindVertexArray(emptyVao);
        currentMesh = nullptr;
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        ++stats.triangles;
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    void DrawSprite(const SpriteItem& s, const Mat4& camWorld, ShaderProgram& p, RenderStats& stats) {
        const SpriteRenderer& sr = *s.sprite;
        Mat4 placement = s.world;
        if (sr.billboard) {
            const glm::mat3 linear(s.world);
            const Vec3 scale{glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])};
            glm::mat3 facing(camWorld);
            facing[0] = glm::normalize(facing[0]) * scale.x;
            facing[1] = glm::normalize(facing[1]) * scale.y;
            facing[2] = glm::normalize(facing[2]) * scale.z;
            placement = Mat4(facing);
            placement[3] = s.world[3];
        }
        const Mat4 model = placement * glm::scale(Mat4(1.0f), Vec3{sr.size, 1.0f}) *
                           glm::translate(Mat4(1.0f), Vec3{-sr.pivot, 0.0f});
        Use(&p);
        currentMaterial = nullptr;
        p.Set(Uniform::Color, ToVec(sr.color));
        p.Set(Uniform::Cutoff, 0.0f);
        BindTexture(kMainTexUnit, sr.texture.get());
        p.Set(Uniform::MainTexST, Vec4{sr.flipX ? -1.0f : 1.0f, sr.flipY ? -1.0f : 1.0f, sr.flipX ? 1.0f : 0.0f,
                                       sr.flipY ? 1.0f : 0.0f});
        p.Set(Uniform::Model, model);
        p.Set(Uniform::NormalMatrix, glm::mat3(1.0f));
        glDisable(GL_CULL_FACE);
        Draw d;
        DrawMesh(*quad, d, stats);
        glEnable(GL_CULL_FACE);
    }

    void DrawRain(RenderStats& stats) {
        if (rains.empty()) return;
        ShaderProgram* p = shaders.Get(ProgramKind::Rain, 0);
        if (!p) return;
        int needed = 0;
        for (const ParticleRain* r : rains) needed = std::max(needed, r->maxDrops);
        if (needed <= 0) return;
        if (needed > rainCapacity) {
            // Seeds are fixed; the vertex shader moves and wraps every drop.
            std::mt19937 rng(1234);
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            std::vector<float> seeds;
            seeds.reserve(static_cast<size_t>(needed) * 8);
            for (int i = 0; i < needed; ++i) {
                const float x = u(rng), y = u(rng), z = u(rng);
                seeds.insert(seeds.end(), {x, y, z, 0.0f, x, y, z, 1.0f});
            }
            if (!rainVao) {
                glGenVertexArrays(1, &rainVao);
                glGenBuffers(1, &rainVbo);
            }
            glBindVertexArray(rainVao);
            glBindBuffer(GL_ARRAY_BUFFER, rainVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(seeds.size() * sizeof(float)), seeds.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
            rainCapacity = needed;
        }
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        p->Use();
        current = p;
        p->Set(Uniform::ViewProj, viewProj);
        p->Set(Uniform::Time, time);
        glBindVertexArray(rainVao);
        currentMesh = nullptr;
        for (const ParticleRain* r : rains) {
            const int count = static_cast<int>(std::clamp(r->intensity, 0.0f, 1.0f) * std::min(r->maxDrops, rainCapacity));
            if (count <= 0) continue;
            p->Set(Uniform::RainCenter, cameraPos);
            p->Set(Uniform::RainBox, Vec3{r->radius * 2.0f, r->height, r->radius * 2.0f});
            p->Set(Uniform::RainVelocity, Vec3{r->wind.x, -std::max(r->fallSpeed, 0.1f), r->wind.z});
            p->Set(Uniform::RainStreak, r->streakLength);
            p->Set(Uniform::Color, ToVec(r->color));
            glDrawArrays(GL_LINES, 0, count * 2);
            ++stats.drawCalls;
        }
    }

    void Begin(World& world, RenderStats& stats) {
        EnsureGpu();
        time = static_cast<float>(world.time().gameTime);
        Gather(world);
        RenderShadows(stats);
        // Start the shadow map rasterizing now, so it runs while the caller does other
        // work before the first camera that samples it.
        glFlush();
    }

    // Every camera: render-texture ones first (their pictures appear in this frame's
    // UI), those that do not sample the shadow map leading so they need not wait for
    // it; then screen cameras in depth order.
    void Cameras(int screenW, int screenH, RenderStats& stats, std::span<const Rect> uiCover) {
        const auto screenStart = std::find_if(cameras.begin(), cameras.end(),
                                              [](const CameraItem& c) { return !c.camera->targetTexture; });
        std::stable_partition(cameras.begin(), screenStart, [](const CameraItem& c) { return !c.camera->renderShadows; });
        const CameraItem* view = ViewCamera();
        // With no camera on the screen (a UI-only scene) the UI must not draw over
        // whatever the last frame left.
        if (screenStart == cameras.end()) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (const CameraItem& c : cameras) {
            RenderCamera(c, screenW, screenH, &c == view, uiCover, stats);
            if (c.camera->targetTexture) c.camera->targetTexture->MarkDrawn();
        }
        Finish(screenW, screenH);
    }

    bool KeepsScreenColour() const {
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

    void Finish(int screenW, int screenH) {
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW, screenH);
        current = nullptr;
        currentMesh = nullptr;
    }
};

ScenePass::ScenePass(ShaderLibrary& shaders) : impl_(std::make_unique<Impl>(shaders)) {}
ScenePass::~ScenePass() = default;

void ScenePass::Begin(World& world, RenderStats& stats) { impl_->Begin(world, stats); }

void ScenePass::DrawCameras(int screenWidth, int screenHeight, RenderStats& stats, std::span<const Rect> uiCover) {
    impl_->Cameras(screenWidth, screenHeight, stats, uiCover);
}

bool ScenePass::KeepsScreenColour() const { return impl_->KeepsScreenColour(); }

void ScenePass::Render(World& world, int screenWidth, int screenHeight, RenderStats& stats) {
    Begin(world, stats);
    DrawCameras(screenWidth, screenHeight, stats);
}

}  // namespace platform
