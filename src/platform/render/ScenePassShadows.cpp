#include "platform/render/ScenePassInternal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

float ScenePass::Impl::ShadowDistance() {
    return RenderSettings::shadowDistance * RenderQuality::ShadowDistanceScale();
}

void ScenePass::Impl::RenderShadows(RenderStats& stats) {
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
        gl.Forget();  // the new texture and framebuffer are bound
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

    gl.BindFramebuffer(shadowFbo);
    gl.Viewport(0, 0, shadowSize, shadowSize);
    gl.Disable(GlState::kScissorTest);
    gl.Disable(GlState::kBlend);
    // Depth writes happen only with the depth test on (the UI pass leaves it off).
    gl.Enable(GlState::kDepthTest);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Back faces only: half the depth fill, and the stored depth lies behind the lit
    // front faces, so they do not shadow themselves. Meshes that cast must be closed
    // (open sheets such as decals should not cast).
    gl.Enable(GlState::kCullFace);
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_FRONT);
    gl.Enable(GlState::kPolygonOffsetFill);
    // A unit of a 16-bit map is some 3 mm here: a quarter keeps contact shadows
    // from pulling away from what casts them.
    gl.PolygonOffset(1.1f, 0.25f);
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
    // Grouped by mesh, gathering order within a group: the items all live in `meshes`,
    // so their addresses are that order, and std::sort needs no heap buffer.
    std::sort(solidCasters.begin(), solidCasters.end(), [](const MeshItem* a, const MeshItem* b) {
        const auto ca = CasterOf(*a), cb = CasterOf(*b);
        return ca != cb ? std::less<const Mesh*>()(ca, cb) : std::less<const MeshItem*>()(a, b);
    });
    DrawSolidCasters(*depthProgram, lightViewProj, stats);
    if (!cutoutCasters.empty()) {
        if (ShaderProgram* p = shaders.Get(ProgramKind::ShadowDepth, kProgramAlphaTest)) DrawCutoutCasters(*p, lightViewProj, stats);
    }
    gl.Disable(GlState::kPolygonOffsetFill);
    gl.CullFace(GL_BACK);
    current = nullptr;
    shadowsOn = true;
    gl.BindTexture(kShadowUnit, shadowTex);
    gl.SelectUnit(kMainTexUnit);
}

Mesh* ScenePass::Impl::CasterOf(const MeshItem& item) {
    const std::shared_ptr<Mesh>& proxy = item.renderer->shadowMesh;
    return proxy ? proxy.get() : item.mesh;
}

void ScenePass::Impl::DrawSolidCasters(ShaderProgram& single, const Mat4& lightViewProj, RenderStats& stats) {
    ShaderProgram* instanced = shaders.Get(ProgramKind::ShadowDepth, kProgramInstanced);
    ShaderProgram& p = instanced ? *instanced : single;
    gl.UseProgram(p.nativeId());
    current = &p;
    p.Set(Uniform::ViewProj, lightViewProj);
    const size_t perDraw = instanced ? kMaxInstances : 1;
    std::array<Mat4, kMaxInstances> models;
    for (size_t i = 0; i < solidCasters.size();) {
        Mesh& mesh = *CasterOf(*solidCasters[i]);
        size_t end = i + 1;
        while (end < solidCasters.size() && CasterOf(*solidCasters[end]) == &mesh) ++end;
        if (mesh.indexCount() == 0 || !mesh.Bind()) {
            i = end;
            continue;
        }
        const auto indexCount = static_cast<uint32_t>(mesh.indexCount());
        for (; i < end;) {
            const int n = static_cast<int>(std::min(end - i, perDraw));
            if (instanced) {
                for (int k = 0; k < n; ++k) models[k] = solidCasters[i + k]->model;
                p.Set(Uniform::Models, std::span<const Mat4>(models.data(), n));
                mesh.DrawBound(0, indexCount, n);
            } else {
                p.Set(Uniform::Model, solidCasters[i]->model);
                mesh.DrawBound(0, indexCount);
            }
            ++stats.drawCalls;
            stats.shadowCasters += n;
            stats.triangles += n * indexCount / 3;
            i += n;
        }
    }
    currentMesh = nullptr;
}

void ScenePass::Impl::DrawCutoutCasters(ShaderProgram& p, const Mat4& lightViewProj, RenderStats& stats) {
    gl.UseProgram(p.nativeId());
    current = &p;
    currentMaterial = nullptr;
    p.Set(Uniform::ViewProj, lightViewProj);
    p.Set(Uniform::MainTex, kMainTexUnit);
    for (const MeshItem* item : cutoutCasters) {
        // Texture, tint, tiling and cut-off as the camera draws them.
        BindMaterial(*item->renderer->MaterialForSubMesh(0));
        p.Set(Uniform::Model, item->model);
        if (!item->mesh->Bind()) continue;
        item->mesh->DrawBound(0, static_cast<uint32_t>(item->mesh->indexCount()));
        ++stats.drawCalls;
        ++stats.shadowCasters;
        stats.triangles += static_cast<int>(item->mesh->indexCount() / 3);
    }
    currentMesh = nullptr;
}

}  // namespace platform
