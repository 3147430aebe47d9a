#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct GraphicsDeviceOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Brevlo";
    // No display: SDL's "offscreen" video driver with Mesa (EGL + llvmpipe on CI). The
    // back buffer stays readable after Present, so screenshots work at any time.
    bool offscreen = false;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    // Multisampling of the window's back buffer; ignored offscreen, where software
    // rendering would pay for it in full.
    int msaaSamples = 0;
    // OpenGL ES 3.0 only, the context a phone gets: the shaders and every GL call then
    // run as they will on Android. Without it desktop GL 3.3 comes first and ES 3.0 is
    // the fallback. Asked for, ES is never swapped for desktop GL behind the player's
    // back: a run that claims the phone path must be on it.
    bool gles = false;
};

// The window (or offscreen surface) and its GL context: OpenGL 3.3 core, or OpenGL ES
// 3.0 where that is what the platform offers. One at a time; it makes its context
// current on creation and keeps it current.
//
// Needs SDL's video subsystem; Create initialises it (reference counted, so the
// engine may init SDL for events as well). For offscreen mode create the device
// before anything else starts SDL video, since the driver is chosen then.
class GraphicsDevice {
public:
    // Null with a reason in `error` when there is no display or no usable GL.
    static std::unique_ptr<GraphicsDevice> Create(const GraphicsDeviceOptions& options, std::string* error = nullptr);
    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Drawable size in pixels (larger than the window size on high-DPI screens).
    int width() const { return width_; }
    int height() const { return height_; }
    bool offscreen() const { return offscreen_; }
    bool isGles() const { return gles_; }
    const std::string& rendererName() const { return rendererName_; }

    // Shows the frame. Offscreen, where nothing is shown, it waits for the frame to be
    // drawn, as a window's swap does.
    void Present();
    // Blocks until the GPU has finished every queued command (benchmarks, screenshots).
    void Finish();
    // Re-reads the drawable size; call on a window resize event.
    void RefreshSize();
    void Resize(int width, int height);
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    void SetVsync(bool on);

    // The current back buffer as RGBA8, top row first. In a window this is valid
    // between drawing a frame and Present.
    std::vector<uint8_t> ReadPixels() const;
    // ReadPixels written as a PNG (parent folders are created). False on failure.
    bool SavePng(const std::string& path) const;
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopFirst);

    // Hands the freed heap that the device keeps for the GL driver's sake (see
    // KeepFreedMemory) back to the system, for a phone that runs short of memory.
    // Returns how many resident bytes the process gave up.
    static size_t ReturnKeptMemory();

    // The SDL_Window, for the engine's event handling. Opaque on purpose.
    void* nativeWindow() const { return window_; }

private:
    GraphicsDevice() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0;
    int height_ = 0;
    bool offscreen_ = false;
    bool fullscreen_ = false;
    bool gles_ = false;
    bool videoInit_ = false;
    std::string rendererName_;
};

}  // namespace platform
