#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/RenderStats.h"
#include "platform/ui/Rect.h"

namespace platform {

class World;
class ShaderLibrary;
class Texture;

// The 3-D part of a frame (internal to the renderer): gathers cameras, the sun and
// renderers from the world, draws the sun's shadow map once, then every camera in
// order: opaque draws sorted by program and material, the sky, then transparent
// draws and sprites back to front, then rain.
class ScenePass {
public:
    explicit ScenePass(ShaderLibrary& shaders);
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // screenWidth/Height: the default framebuffer's size in pixels. Render is Begin
    // then DrawCameras; between the two the caller may do CPU work while the GPU makes
    // the shadow map. uiCover: screen rects (whole pixels, y down) that the UI will
    // paint over opaquely, where screen cameras skip the scene.
    void Render(World& world, int screenWidth, int screenHeight, RenderStats& stats);
    void Begin(World& world, RenderStats& stats);
    void DrawCameras(int screenWidth, int screenHeight, RenderStats& stats, std::span<const Rect> uiCover = {});
    // After Begin: whether the screen's colour survives the cameras, so that what is
    // drawn on it before them (inside uiCover) still shows. False with no screen
    // camera (the screen is then cleared) or one that clears to a colour.
    bool KeepsScreenColour() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
