/*
 * Draws what a camera shows besides the scene's meshes: the sky, one sprite at a time, and rain.
 * DrawSky and DrawRain fetch their own programs and draw nothing if that fails, while DrawSprite
 * is handed one. They share the pass's `gl` state and reset the records of the current program,
 * material or mesh where they bind past them. DrawRain also reads viewProj, cameraPos and time,
 * which must be set beforehand.
 */
#include "platform/render/ScenePassInternal.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Material.h"
#include "platform/render/ParticleRain.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

void ScenePass::Impl::DrawSky(const Material& sky, const Mat4& view, const Mat4& proj, RenderStats& stats) {
    ShaderProgram* p = shaders.Get(ProgramKind::Sky, 0);
    if (!p) return;
    gl.DepthMask(false);
    gl.Disable(GlState::kCullFace);
    gl.UseProgram(p->nativeId());
    current = p;
    currentMaterial = nullptr;
    // Without the view's translation the sky stays centred on the camera; the inverse then turns
    // clip positions into world directions.
    const Mat4 rotationOnly = Mat4(glm::mat3(view));
    p->Set(Uniform::InvViewRot, glm::inverse(proj * rotationOnly));
    // Exposure multiplies the displayed colour (1.4 is a lightning flash); the
    // shader works on squared values, so the colours take its square.
    const float exposure = sky.GetFloat("_Exposure", 1.0f) * sky.GetFloat("_Exposure", 1.0f);
    p->Set(Uniform::SkyTint, Linear(sky.GetColor("_SkyTint")) * exposure);
    p->Set(Uniform::HorizonColor, Linear(sky.GetColor("_HorizonColor")) * exposure);
    p->Set(Uniform::GroundColor, Linear(sky.GetColor("_GroundColor")) * exposure);
    const Color cloud = sky.GetColor("_CloudColor");
    // The cloud's alpha is an opacity, so it is neither squared nor scaled by exposure.
    p->Set(Uniform::CloudColor, Vec4{Linear(cloud) * exposure, cloud.a});
    const float turn = glm::radians(sky.GetFloat("_Rotation"));
    // The shader compares cosines, which spares it an arccosine per pixel: the default size 0.04
    // gives a radius of 0.024 radians.
    p->Set(Uniform::SkyParams, Vec4{std::cos(turn), std::sin(turn), std::cos(sky.GetFloat("_SunSize", 0.04f) * 0.6f),
                                    sky.GetFloat("_CloudCover", 0.5f)});
    p->Set(Uniform::SunDir, toSun);
    p->Set(Uniform::SunColor, sunColor * exposure);
    p->Set(Uniform::CloudTex, kCloudUnit);
    std::shared_ptr<Texture> cloudTex = sky.GetTexture("_CloudTex");
    // Made at the first sky without clouds of its own, not with the pass: a screen of
    // menus only never pays for it.
    if (!cloudTex && !clouds) clouds = ProceduralTextures::SkyClouds();
    BindTexture(kCloudUnit, cloudTex ? cloudTex.get() : clouds.get());
    // A core-profile draw needs a vertex array even when it reads no attributes. It replaces the
    // last mesh's, so that record is cleared.
    glBindVertexArray(emptyVao);
    currentMesh = nullptr;
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    gl.DepthMask(true);
    gl.Enable(GlState::kCullFace);
}

void ScenePass::Impl::DrawSprite(const SpriteItem& s, const Mat4& camWorld, ShaderProgram& p, RenderStats& stats) {
    const SpriteRenderer& sr = *s.sprite;
    Mat4 placement = s.world;
    if (sr.billboard) {
        // A billboard keeps its position and the lengths of its axes but takes the camera's
        // directions. Its own rotation is lost, and so is a mirroring scale, since lengths are
        // never negative.
        const glm::mat3 linear(s.world);
        const Vec3 scale{glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])};
        glm::mat3 facing(camWorld);
        facing[0] = glm::normalize(facing[0]) * scale.x;
        facing[1] = glm::normalize(facing[1]) * scale.y;
        facing[2] = glm::normalize(facing[2]) * scale.z;
        placement = Mat4(facing);
        placement[3] = s.world[3];
    }
    // Read right to left: the pivot shift comes before the size, so the pivot is in units of the
    // unscaled quad.
    const Mat4 model = placement * glm::scale(Mat4(1.0f), Vec3{sr.size, 1.0f}) *
                       glm::translate(Mat4(1.0f), Vec3{-sr.pivot, 0.0f});
    Use(&p);
    currentMaterial = nullptr;
    p.Set(Uniform::Color, ToVec(sr.color));
    p.Set(Uniform::Cutoff, 0.0f);
    BindTexture(kMainTexUnit, sr.texture.get());
    // A flip maps u to 1 - u: 0.25 becomes -0.25 + 1 = 0.75.
    p.Set(Uniform::MainTexST, Vec4{sr.flipX ? -1.0f : 1.0f, sr.flipY ? -1.0f : 1.0f, sr.flipX ? 1.0f : 0.0f,
                                   sr.flipY ? 1.0f : 0.0f});
    p.Set(Uniform::Model, model);
    p.Set(Uniform::NormalMatrix, glm::mat3(1.0f));
    // Sprites show from both sides.
    gl.Disable(GlState::kCullFace);
    Draw d;
    DrawMesh(*quad, d, stats);
    gl.Enable(GlState::kCullFace);
}

void ScenePass::Impl::DrawRain(RenderStats& stats) {
    if (rains.empty()) return;
    ShaderProgram* p = shaders.Get(ProgramKind::Rain, 0);
    if (!p) return;
    int needed = 0;
    for (const ParticleRain* r : rains) needed = std::max(needed, r->maxDrops);
    if (needed <= 0) return;
    // One buffer serves all the rains, sized for the largest. A rebuild restarts the same random
    // sequence, so existing drops keep their seeds.
    if (needed > rainCapacity) {
        // Seeds are fixed; the vertex shader moves and wraps every drop.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        std::vector<float> seeds;
        seeds.reserve(static_cast<size_t>(needed) * 8);
        for (int i = 0; i < needed; ++i) {
            const float x = u(rng), y = u(rng), z = u(rng);
            // Head and tail share one seed, so they move as one line; only w tells them apart.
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
    gl.Enable(GlState::kBlend);
    // The separate alpha factors keep an opaque target opaque: 0.3 + 1 * (1 - 0.3) = 1.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(false);
    gl.UseProgram(p->nativeId());
    current = p;
    p->Set(Uniform::ViewProj, viewProj);
    p->Set(Uniform::Time, time);
    glBindVertexArray(rainVao);
    currentMesh = nullptr;
    for (const ParticleRain* r : rains) {
        // Intensity 0.5 of 1000 drops draws 500 lines, or 1000 vertices.
        const int count = static_cast<int>(std::clamp(r->intensity, 0.0f, 1.0f) * std::min(r->maxDrops, rainCapacity));
        if (count <= 0) continue;
        p->Set(Uniform::RainCenter, cameraPos);
        p->Set(Uniform::RainBox, Vec3{r->radius * 2.0f, r->height, r->radius * 2.0f});
        // The minimum fall keeps the velocity from being zero, as the shader normalizes it. The
        // wind's y is ignored.
        p->Set(Uniform::RainVelocity, Vec3{r->wind.x, -std::max(r->fallSpeed, 0.1f), r->wind.z});
        p->Set(Uniform::RainStreak, r->streakLength);
        p->Set(Uniform::Color, ToVec(r->color));
        glDrawArrays(GL_LINES, 0, count * 2);
        ++stats.drawCalls;
    }
}

}  // namespace platform
