/*
 * Filters GL state changes: a setter compares the request with the value kept from the last one,
 * returns on a match, and otherwise stores it and calls GL. Forget marks the kept values unknown,
 * so the next request for each goes through. It has to run before the first request too, because
 * enabled_, blend_ and textures_ start as zeros, which a request could match.
 */
#include "platform/render/GlState.h"

#include <epoxy/gl.h>

namespace platform {
namespace {

// Indexed by Capability, so the order must follow the enum: kBlend is 2 and picks GL_BLEND. The
// assertion below checks only the length.
constexpr GLenum kCapabilityEnums[] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST, GL_POLYGON_OFFSET_FILL};
static_assert(std::size(kCapabilityEnums) == GlState::kCapabilities);

}  // namespace

void GlState::Forget() {
    enabled_.fill(-1);
    depthFunc_ = depthMask_ = cullFace_ = frontFace_ = colorMask_ = -1;
    blend_.fill(-1);
    polygonOffsetKnown_ = viewportKnown_ = scissorKnown_ = false;
    framebuffer_ = program_ = -1;
    activeUnit_ = -1;
    textures_.fill(-1);
}

void GlState::Set(Capability c, bool on) {
    const int8_t want = on ? 1 : 0;
    if (enabled_[c] == want) return;
    enabled_[c] = want;
    if (on) glEnable(kCapabilityEnums[c]);
    else glDisable(kCapabilityEnums[c]);
}

void GlState::DepthFunc(uint32_t func) {
    // The field is signed and 64 bits wide, so the -1 left by Forget differs from each uint32_t
    // value, 0xFFFFFFFF included.
    if (depthFunc_ == func) return;
    depthFunc_ = func;
    glDepthFunc(func);
}

void GlState::DepthMask(bool write) {
    if (depthMask_ == write) return;
    depthMask_ = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlState::CullFace(uint32_t face) {
    if (cullFace_ == face) return;
    cullFace_ = face;
    glCullFace(face);
}

void GlState::FrontFace(uint32_t winding) {
    if (frontFace_ == winding) return;
    frontFace_ = winding;
    glFrontFace(winding);
}

void GlState::BlendFuncSeparate(uint32_t srcRgb, uint32_t dstRgb, uint32_t srcAlpha, uint32_t dstAlpha) {
    const std::array<int64_t, 4> want{srcRgb, dstRgb, srcAlpha, dstAlpha};
    if (blend_ == want) return;
    blend_ = want;
    glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}

void GlState::ColorMask(bool on) {
    if (colorMask_ == on) return;
    colorMask_ = on;
    const GLboolean b = on ? GL_TRUE : GL_FALSE;
    glColorMask(b, b, b, b);
}

void GlState::PolygonOffset(float factor, float units) {
    // Any float could be a real request, so a flag rather than a reserved value marks the pair
    // unknown.
    if (polygonOffsetKnown_ && polygonOffset_[0] == factor && polygonOffset_[1] == units) return;
    polygonOffsetKnown_ = true;
    polygonOffset_ = {factor, units};
    glPolygonOffset(factor, units);
}

void GlState::Viewport(int x, int y, int width, int height) {
    const std::array<int, 4> want{x, y, width, height};
    if (viewportKnown_ && viewport_ == want) return;
    viewportKnown_ = true;
    viewport_ = want;
    glViewport(x, y, width, height);
}

void GlState::Scissor(int x, int y, int width, int height) {
    const std::array<int, 4> want{x, y, width, height};
    if (scissorKnown_ && scissor_ == want) return;
    scissorKnown_ = true;
    scissor_ = want;
    glScissor(x, y, width, height);
}

void GlState::BindFramebuffer(uint32_t fbo) {
    if (framebuffer_ == fbo) return;
    framebuffer_ = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void GlState::UseProgram(uint32_t program) {
    if (program_ == program) return;
    program_ = program;
    glUseProgram(program);
}

void GlState::SelectUnit(int unit) {
    if (activeUnit_ == unit) return;
    activeUnit_ = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GlState::BindTexture(int unit, uint32_t texture) {
    // A hit leaves the active unit as it was. Units outside 0 to 3 skip the cache and are bound on
    // each call.
    if (unit >= 0 && unit < kTextureUnits && textures_[unit] == texture) return;
    // glBindTexture acts on the active unit, so the switch comes first.
    SelectUnit(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (unit >= 0 && unit < kTextureUnits) textures_[unit] = texture;
}

}  // namespace platform
