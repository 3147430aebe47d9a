#pragma once

#include <memory>
#include <vector>

#include "platform/render/RenderStats.h"
#include "platform/ui/Rect.h"

namespace platform {

class World;
class ShaderLibrary;

// The 2-D part of a frame (internal to the renderer): every canvas's graphics in draw
// order, then this frame's immediate-mode labels, batched into one vertex buffer
// upload and as few draws as texture changes allow.
class UiPass {
public:
    explicit UiPass(ShaderLibrary& shaders);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Render(const World& world, int screenWidth, int screenHeight, RenderStats& stats);
    // Render in steps: Prepare lays out every quad on the CPU (it touches no GL state
    // beyond uploading textures), Draw uploads and draws them. Cameras may draw in
    // between: render textures are looked up at Draw. With drawEarly (only when no
    // screen camera will clear the screen's colour), what lies inside opaque UI is
    // drawn by DrawEarly, before the cameras, which leave those pixels alone; the
    // rasterizer can then work on it while the cameras are sent.
    void Prepare(const World& world, RenderStats& stats, bool drawEarly);
    void DrawEarly(int screenWidth, int screenHeight, RenderStats& stats);
    void Draw(int screenWidth, int screenHeight, RenderStats& stats);
    // After Prepare: whole-pixel screen rects (y down) that opaque UI covers entirely,
    // so the 3-D scene need not be drawn under them.
    const std::vector<Rect>& Cover() const;

    // The whole pixels of a rounded rectangle (pixels, y down) that nothing of the
    // scene shows through once it is drawn opaque: up to three bands that skip the
    // rounded corners and keep a pixel clear of every antialiased edge. `spans`, if
    // given, gets the same pixels as the (overlapping) middle column and middle row,
    // so that whatever lies within them lies within one.
    static void AddCover(const Rect& rect, float cornerRadiusPx, std::vector<Rect>& cover,
                         std::vector<Rect>* spans = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
