#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The pipeline state the scene pass sets, as it last set it, so that asking for the
// state GL already has costs no call (and a software driver no revalidation). Values
// are GL's own enums, passed as plain integers so that this header needs no GL types.
//
// GL's state is shared with every other pass and with uploads, which bind as they go:
// whoever uses this calls Forget() first, after any GL call made around it, so that
// the next request of each state is sent whatever it is.
class GlState {
public:
    enum Capability { kDepthTest, kCullFace, kBlend, kScissorTest, kPolygonOffsetFill, kCapabilities };
    static constexpr int kTextureUnits = 4;

    void Forget();

    void Enable(Capability c) { Set(c, true); }
    void Disable(Capability c) { Set(c, false); }
    void Set(Capability c, bool on);
    void DepthFunc(uint32_t func);
    void DepthMask(bool write);
    void CullFace(uint32_t face);
    void FrontFace(uint32_t winding);
    void BlendFuncSeparate(uint32_t srcRgb, uint32_t dstRgb, uint32_t srcAlpha, uint32_t dstAlpha);
    void ColorMask(bool on);  // all four channels
    void PolygonOffset(float factor, float units);
    void Viewport(int x, int y, int width, int height);
    void Scissor(int x, int y, int width, int height);
    void BindFramebuffer(uint32_t fbo);
    void UseProgram(uint32_t program);
    // Makes `unit` active and binds a 2-D texture there. Before a texture's first use
    // call SelectUnit: its upload binds on the active unit, which then holds it.
    void BindTexture(int unit, uint32_t texture);
    void SelectUnit(int unit);

private:
    // -1 (or all ones) is "unknown": no request matches it.
    std::array<int8_t, kCapabilities> enabled_{};
    int64_t depthFunc_ = -1, depthMask_ = -1, cullFace_ = -1, frontFace_ = -1, colorMask_ = -1;
    std::array<int64_t, 4> blend_{};
    std::array<float, 2> polygonOffset_{};
    bool polygonOffsetKnown_ = false;
    std::array<int, 4> viewport_{}, scissor_{};
    bool viewportKnown_ = false, scissorKnown_ = false;
    int64_t framebuffer_ = -1, program_ = -1;
    int activeUnit_ = -1;
    std::array<int64_t, kTextureUnits> textures_{};
};

}  // namespace platform
