#pragma once

// Engine-internal: what the parts of the scene pass share. Only the ScenePass*.cpp
// files of platform/render include this header. ScenePass.cpp holds the frame's
// outline and the program and material state; ScenePassDrawList.cpp gathers what
// there is to draw; ScenePassShadows.cpp draws the sun's shadow map;
// ScenePassCamera.cpp draws one camera; ScenePassSky.cpp the sky, sprites and rain.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/GlState.h"
#include "platform/render/Material.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ScenePass.h"
#include "platform/ui/Rect.h"

namespace platform {

class Camera;
class Light;
class Mesh;
class MeshRenderer;
class ParticleRain;
class ShaderLibrary;
class ShaderProgram;
class SpriteRenderer;
class Texture;
class World;

struct ScenePass::Impl {
    static constexpr int kMainTexUnit = 0;
    static constexpr int kShadowUnit = 1;
    static constexpr int kCloudUnit = 2;
    // How a camera hands its opaque draws to the rasterizer (see RenderCamera): in about
    // this many equal parts, none under the smallest part's triangles.
    static constexpr int kFlushParts = 5;
    static constexpr int kMinFlushTriangles = 2000;

    static Vec3 Linear(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }
    static Vec4 ToVec(Color c) { return {c.r, c.g, c.b, c.a}; }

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
        uint32_t order = 0;  // position before sorting, so equal distances keep it
    };

    static float MaxScale(const glm::mat3& m) {
        return std::sqrt(std::max({glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])}));
    }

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

    // GL's state as this pass last set it; forgotten when the pass starts and
    // whenever something outside it may have changed GL's bindings.
    GlState gl;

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

    void ReleaseGpu();

    void EnsureGpu();

    // --- gathering ----------------------------------------------------------------------

    void Gather(World& world);

    const CameraItem* ViewCamera() const;

    // --- programs and materials -----------------------------------------------------------

    ShaderProgram* ProgramFor(const Material& m, bool receiveShadows) const;

    void Use(ShaderProgram* p);

    // Selects the unit before the texture may upload (uploading binds on the active
    // unit, which must not be the shadow map's).
    void BindTexture(int unit, Texture* texture);

    void BindMaterial(Material& m);

    // Returns the number of triangles drawn.
    int DrawMesh(Mesh& mesh, const Draw& d, RenderStats& stats);

    // --- shadows ---------------------------------------------------------------------------

    // The scene's shadow reach as the graphics setting allows it, metres; 0 is no shadows.
    static float ShadowDistance();

    void RenderShadows(RenderStats& stats);

    // What a solid caster puts into the shadow map: its stand-in shape, if it has one.
    static Mesh* CasterOf(const MeshItem& item);

    // Casters sorted by mesh: each run of one mesh in instanced draws of up to
    // kMaxInstances, or one by one should the instanced program not build.
    void DrawSolidCasters(ShaderProgram& single, const Mat4& lightViewProj, RenderStats& stats);

    void DrawCutoutCasters(ShaderProgram& p, const Mat4& lightViewProj, RenderStats& stats);

    // --- cameras -----------------------------------------------------------------------------

    // The sky a camera draws: its own or the scene's, if that is a sky material.
    static const Material* SkyOf(const Camera& cam);

    // Where a camera draws: its framebuffer (0 for the screen) and its pixels there.
    struct Target {
        uint32_t fbo = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Binds the camera's target, limits drawing to its rect and clears what it asks
    // to; false when the rect has no pixels or the render texture cannot be drawn to.
    bool BindTarget(const Camera& cam, const Material* sky, int screenW, int screenH, Target& t);

    // uiCover: screen rects the UI paints over opaquely (see HideUnderUi).
    void RenderCamera(const CameraItem& ci, int screenW, int screenH, bool withRain, std::span<const Rect> uiCover,
                      RenderStats& stats);

    // What the camera sees, as draws: `opaque` sorted for drawing, `transparent` (meshes
    // and sprites) unsorted. Returns the opaque draws' triangles. viewHeight in pixels.
    int GatherDraws(const Camera& cam, const Frustum& frustum, int viewHeight, RenderStats& stats);

    void DrawOpaque(int opaqueTriangles, RenderStats& stats);

    // Far to near over what is already drawn, without writing depth. camWorld turns
    // billboards to face the camera.
    void DrawTransparent(const Mat4& camWorld, RenderStats& stats);

    // Opaque UI will paint over these pixels whatever the scene puts there. A depth
    // nearer than anything fails every fragment behind it in the early depth test,
    // which on a software rasterizer spares nearly all of their cost; the sky, drawn
    // at the far plane, fails there too.
    void HideUnderUi(std::span<const Rect> uiCover, int x0, int y0, int w, int h, int screenH, RenderStats& stats);

    void DrawSky(const Material& sky, const Mat4& view, const Mat4& proj, RenderStats& stats);

    void DrawSprite(const SpriteItem& s, const Mat4& camWorld, ShaderProgram& p, RenderStats& stats);

    void DrawRain(RenderStats& stats);

    void Begin(World& world, RenderStats& stats);

    // Every camera: render-texture ones first (their pictures appear in this frame's
    // UI), those that do not sample the shadow map leading so they need not wait for
    // it; then screen cameras in depth order.
    void Cameras(int screenW, int screenH, RenderStats& stats, std::span<const Rect> uiCover);

    bool KeepsScreenColour() const;

    void Finish(int screenW, int screenH);
};

}  // namespace platform
