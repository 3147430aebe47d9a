#include "platform/render/ScenePassInternal.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderProgram.h"

namespace platform {
namespace {

// glClearDepth is desktop-only and glClearDepthf needs GL 4.1 on the desktop; calling
// the wrong one aborts in the loader, so each context gets its own.
void SetClearDepth(float depth) {
    if (epoxy_is_desktop_gl()) glClearDepth(depth);
    else glClearDepthf(depth);
}

}  // namespace

const Material* ScenePass::Impl::SkyOf(const Camera& cam) {
    const Material* sky = cam.skybox ? cam.skybox.get() : RenderSettings::skybox.get();
    return sky && sky->shader == ShaderKind::Sky ? sky : nullptr;
}

bool ScenePass::Impl::BindTarget(const Camera& cam, const Material* sky, int screenW, int screenH, Target& t) {
    int fullW = screenW, fullH = screenH;
    if (cam.targetTexture) {
        t.fbo = cam.targetTexture->NativeFramebuffer();
        gl.Forget();  // making the render texture binds what it makes
        if (!t.fbo) return false;
        fullW = cam.targetTexture->width();
        fullH = cam.targetTexture->height();
    }
    t.x = std::clamp(static_cast<int>(std::lround(cam.rect.x * fullW)), 0, fullW);
    t.y = std::clamp(static_cast<int>(std::lround(cam.rect.y * fullH)), 0, fullH);
    t.width = std::clamp(static_cast<int>(std::lround((cam.rect.x + cam.rect.width) * fullW)), 0, fullW) - t.x;
    t.height = std::clamp(static_cast<int>(std::lround((cam.rect.y + cam.rect.height) * fullH)), 0, fullH) - t.y;
    if (t.width <= 0 || t.height <= 0) return false;
    gl.BindFramebuffer(t.fbo);
    gl.Viewport(t.x, t.y, t.width, t.height);
    gl.Enable(GlState::kScissorTest);
    gl.Scissor(t.x, t.y, t.width, t.height);
    gl.DepthMask(true);
    gl.ColorMask(true);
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

void ScenePass::Impl::RenderCamera(const CameraItem& ci, int screenW, int screenH, bool withRain, std::span<const Rect> uiCover,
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
    gl.DepthMask(true);
    gl.Disable(GlState::kBlend);
    gl.Disable(GlState::kScissorTest);
}

void ScenePass::Impl::DrawOpaque(int opaqueTriangles, RenderStats& stats) {
    gl.Enable(GlState::kDepthTest);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GlState::kCullFace);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW);  // the world is left-handed; see Mesh
    gl.Disable(GlState::kBlend);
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

void ScenePass::Impl::DrawTransparent(const Mat4& camWorld, RenderStats& stats) {
    if (transparent.empty()) return;
    // Far to near; equal distances keep gathering order. The order number makes std::sort
    // as stable as std::stable_sort without the heap buffer that one takes.
    for (size_t i = 0; i < transparent.size(); ++i) transparent[i].order = static_cast<uint32_t>(i);
    std::sort(transparent.begin(), transparent.end(), [](const Draw& a, const Draw& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
    });
    gl.Enable(GlState::kBlend);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(false);
    for (const Draw& d : transparent) {
        if (d.sprite) {
            DrawSprite(*d.sprite, camWorld, *d.program, stats);
            continue;
        }
        gl.Enable(GlState::kCullFace);
        Use(d.program);
        BindMaterial(*d.material);
        d.program->Set(Uniform::Model, d.item->model);
        d.program->Set(Uniform::NormalMatrix, d.item->normalMatrix);
        DrawMesh(*d.mesh, d, stats);
    }
}

void ScenePass::Impl::HideUnderUi(std::span<const Rect> uiCover, int x0, int y0, int w, int h, int screenH, RenderStats& stats) {
    if (uiCover.empty()) return;
    SetClearDepth(0.0f);
    for (const Rect& r : uiCover) {
        // The UI's rows run down from the top of the screen, GL's up from the bottom.
        const int left = std::max(x0, static_cast<int>(r.x));
        const int right = std::min(x0 + w, static_cast<int>(r.x + r.width));
        const int bottom = std::max(y0, screenH - static_cast<int>(r.y + r.height));
        const int top = std::min(y0 + h, screenH - static_cast<int>(r.y));
        if (right <= left || top <= bottom) continue;
        gl.Scissor(left, bottom, right - left, top - bottom);
        glClear(GL_DEPTH_BUFFER_BIT);
        ++stats.uiCoverRects;
    }
    SetClearDepth(1.0f);
    gl.Scissor(x0, y0, w, h);
}

}  // namespace platform
