#include "platform/render/GraphicsDevice.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

// Static linkage keeps these private to this file, so another module may embed its own copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/render/GpuContext.h"
#include "platform/services/Log.h"

namespace platform {
namespace {

struct ContextRequest {
    int profile;
    int major;
    int minor;
    bool gles;
};

SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

// Keeps Mesa's driver mapped until the process ends. Tearing the context down
// dlcloses it, and the one-time state it allocated then looks leaked to
// LeakSanitizer (sanitizer builds of the game and tests would fail at exit). The
// driver would stay loaded for the whole run anyway, so pinning it costs nothing.
void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            const bool driver = path.ends_with("_dri.so") || path.find("libgallium") != std::string_view::npos;
            if (driver) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// A software GL driver allocates and frees megabytes of vertex and bin memory on
// every draw. With glibc's defaults large blocks are mapped and unmapped each time and
// the heap top is handed back to the system, so every frame pays page faults to get it
// back. Keeping freed memory in the process costs a few tens of megabytes at most.
void KeepFreedMemory() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}

// Resident bytes of this process, 0 where the system does not say.
size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t totalPages = 0, residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) return 0;
    return residentPages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

size_t GraphicsDevice::ReturnKeptMemory() {
    const size_t before = ResidentBytes();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    const size_t after = ResidentBytes();
    return before > after ? before - after : 0;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(const GraphicsDeviceOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Log::Error("graphics: " + why);
        return nullptr;
    };
    // The hint is process-wide: a window after an offscreen device must not inherit it
    // (resetting falls back to SDL_VIDEODRIVER from the environment, if set).
    if (options.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    KeepFreedMemory();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot start video (no display?): ") + SDL_GetError());

    std::unique_ptr<GraphicsDevice> device(new GraphicsDevice());
    device->videoInit_ = true;
    device->offscreen_ = options.offscreen;

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!options.offscreen) {
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    const ContextRequest desktop{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false};
    const ContextRequest es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true};
#if defined(__ANDROID__)
    const bool esOnly = true;  // a phone has no desktop GL to fall back to
#else
    const bool esOnly = options.gles;
#endif
    const ContextRequest desktopFirst[] = {desktop, es};
    const std::span<const ContextRequest> requests = esOnly ? std::span(&es, 1) : std::span(desktopFirst);
    for (const ContextRequest& req : requests) {
        // With multisampling asked for, try it first and fall back to none.
        const int samplesToTry[] = {options.offscreen ? 0 : options.msaaSamples, 0};
        for (int samples : samplesToTry) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, req.profile);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, req.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, req.minor);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            // No stencil: nothing uses it, and a depth-only buffer spares the software
            // rasterizer preserving stencil bits on every depth write.
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
            SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                  options.width, options.height, flags);
            if (!window) continue;
            SDL_GLContext context = SDL_GL_CreateContext(window);
            if (!context) {
                SDL_DestroyWindow(window);
                continue;
            }
            device->window_ = window;
            device->context_ = context;
            device->gles_ = req.gles;
            break;
        }
        if (device->context_) break;
    }
    if (!device->context_)
        return fail(std::string(esOnly ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError());

    SDL_GL_MakeCurrent(AsWindow(device->window_), device->context_);
    PinGlDriver();
    GpuContext::Begin();
    device->SetVsync(options.vsync && !options.offscreen);
    device->fullscreen_ = options.fullscreen && !options.offscreen;
    device->RefreshSize();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    device->rendererName_ = std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
    return device;
}

GraphicsDevice::~GraphicsDevice() {
    if (context_) {
        GpuContext::End();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(AsWindow(window_));
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GraphicsDevice::Present() {
    if (!offscreen_) {
        SDL_GL_SwapWindow(AsWindow(window_));
        return;
    }
    // An offscreen frame is shown nowhere, so nothing would wait for the driver to draw
    // it. A software driver then queues frame after frame behind the game, each holding
    // its binned triangles (megabytes) until it is drawn: memory would grow with how far
    // the rasterizer falls behind. A window's swap waits for the frame it shows; so does
    // this.
    glFinish();
}

void GraphicsDevice::Finish() { glFinish(); }

void GraphicsDevice::RefreshSize() {
    SDL_GL_GetDrawableSize(AsWindow(window_), &width_, &height_);
    if (width_ <= 0 || height_ <= 0) SDL_GetWindowSize(AsWindow(window_), &width_, &height_);
}

void GraphicsDevice::Resize(int width, int height) {
    SDL_SetWindowSize(AsWindow(window_), width, height);
    RefreshSize();
}

void GraphicsDevice::SetFullscreen(bool fullscreen) {
    if (offscreen_ || fullscreen == fullscreen_) return;
    if (SDL_SetWindowFullscreen(AsWindow(window_), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = fullscreen;
    } else {
        Log::Error(std::string("graphics: fullscreen switch failed: ") + SDL_GetError());
    }
    RefreshSize();
}

void GraphicsDevice::SetVsync(bool on) {
    // Adaptive sync first (late frames tear instead of halving the rate), then plain.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

std::vector<uint8_t> GraphicsDevice::ReadPixels() const {
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
    if (rows.empty()) return rows;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    const size_t stride = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> flipped(rows.size());
    for (int y = 0; y < height_; ++y)
        std::copy_n(&rows[static_cast<size_t>(height_ - 1 - y) * stride], stride, &flipped[static_cast<size_t>(y) * stride]);
    // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

bool GraphicsDevice::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("graphics: cannot write " + path);
        return false;
    }
    return true;
}

bool GraphicsDevice::SavePng(const std::string& path) const { return WritePng(path, width_, height_, ReadPixels()); }

}  // namespace platform
