#include "platform/render/ScenePassInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRain.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"

namespace platform {

void ScenePass::Impl::Gather(World& world) {
    cameras.clear();
    meshes.clear();
    sprites.clear();
    rains.clear();
    sun = nullptr;
    // Each registry lists its kind in hierarchy order, as a walk of the tree met them,
    // so draw order, the first sun and equal-depth cameras come out as they always did.
    auto layerBitOf = [](const Component& c) { return 1u << (static_cast<uint32_t>(c.gameObject().layer) & 31u); };
    for (Component* c : world.Registry<MeshRenderer>().Members()) {
        if (!c->isActiveAndEnabled()) continue;
        auto* r = static_cast<MeshRenderer*>(c);
        Mesh* mesh = r->mesh.get();
        if (!mesh || mesh->indexCount() == 0) continue;
        const Mat4 model = r->transform().LocalToWorld();
        const glm::mat3 linear(model);
        const Bounds& b = mesh->bounds();
        meshes.push_back({r, mesh, model, glm::inverseTranspose(linear), Vec3(model * Vec4(b.center, 1.0f)),
                          b.Radius() * MaxScale(linear), layerBitOf(*r)});
    }
    for (Component* c : world.Registry<Camera>().Members())
        if (c->isActiveAndEnabled()) cameras.push_back({static_cast<Camera*>(c), c->transform().LocalToWorld()});
    for (Component* c : world.Registry<Light>().Members()) {
        auto* light = static_cast<Light*>(c);
        if (!light->isActiveAndEnabled() || light->type != LightType::Directional) continue;
        sun = light;
        toSun = -glm::normalize(Vec3(light->transform().LocalToWorld()[2]));
        sunColor = Linear(light->color) * light->intensity;
        break;
    }
    for (Component* c : world.Registry<SpriteRenderer>().Members())
        if (c->isActiveAndEnabled())
            sprites.push_back({static_cast<SpriteRenderer*>(c), c->transform().LocalToWorld(), layerBitOf(*c)});
    for (Component* c : world.Registry<ParticleRain>().Members())
        if (c->isActiveAndEnabled()) rains.push_back(static_cast<ParticleRain*>(c));
    if (!sun) sunColor = Vec3{0};
    // Render-texture cameras first (their pictures appear in this frame's UI), then
    // by depth; equal depths keep hierarchy order. An insertion sort: stable, and
    // unlike std::stable_sort it needs no buffer from the heap for a handful of cameras.
    auto before = [](const CameraItem& a, const CameraItem& b) {
        const bool at = a.camera->targetTexture != nullptr, bt = b.camera->targetTexture != nullptr;
        if (at != bt) return at;
        return a.camera->depth < b.camera->depth;
    };
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && before(cameras[j], cameras[j - 1]); --j) std::swap(cameras[j], cameras[j - 1]);
}

const ScenePass::Impl::CameraItem* ScenePass::Impl::ViewCamera() const {
    Camera* main = Camera::main();
    for (const CameraItem& c : cameras)
        if (c.camera == main && !c.camera->targetTexture) return &c;
    for (const CameraItem& c : cameras)
        if (!c.camera->targetTexture && !c.camera->orthographic) return &c;
    return nullptr;
}

int ScenePass::Impl::GatherDraws(const Camera& cam, const Frustum& frustum, int viewHeight, RenderStats& stats) {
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
                                     : h / (2.0f * std::tan(glm::radians(std::clamp(cam.drawnFieldOfView(), 1.0f, 179.0f)) * 0.5f));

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
    // the same depth still group by program, material and vertex array. Every key is
    // one that each run hands out alike (never an address), and the last ones make the
    // order total, so touching faces resolve the same way in every run.
    for (Draw& d : opaque) d.distance = std::floor((d.distance + d.item->radius) * 0.25f);
    std::sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.program != b.program) return a.program->nativeId() < b.program->nativeId();
        if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
        const uint32_t va = a.mesh->vertexArray(), vb = b.mesh->vertexArray();
        if (va != vb) return va < vb;
        if (a.item != b.item) return a.item < b.item;  // gathering order: the hierarchy's
        return a.submesh < b.submesh;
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

}  // namespace platform
