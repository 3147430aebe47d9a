#pragma once

#include <memory>
#include <string>

#include "platform/render/RenderStats.h"

namespace platform {

class GraphicsDevice;
class World;

// Draws a world each frame: every active camera in order (render-texture cameras
// first, then by depth), then the UI canvases by sortingOrder, then the OnGUI labels
// recorded this frame (so World::RunOnGUI runs before Render). Finds cameras, lights
// and renderers by walking the world, so nothing needs registering.
//
// Keeps Screen's size equal to the device's drawable size.
class Renderer {
public:
    explicit Renderer(GraphicsDevice& device);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Render(World& world);
    // The two halves of Render, for benchmarks and tools.
    void RenderScene(World& world);
    void RenderUi(World& world);

    // Writes the frame as a PNG. Offscreen that is the last frame drawn, at once; in a
    // window (whose back buffer is undefined after Present) the next frame is saved at
    // the end of the next Render. False if writing failed (or cannot be queued).
    bool Screenshot(const std::string& path);

    const RenderStats& stats() const { return stats_; }
    GraphicsDevice& device() { return device_; }

private:
    struct Passes;
    void SyncScreen();

    GraphicsDevice& device_;
    std::unique_ptr<Passes> passes_;
    RenderStats stats_;
    std::string pendingScreenshot_;
};

}  // namespace platform
