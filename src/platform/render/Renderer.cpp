#include "platform/render/Renderer.h"

#include <epoxy/gl.h>


#include "platform/render/GraphicsDevice.h"
#include "platform/render/ScenePass.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/UiPass.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/ui/Screen.h"

namespace platform {

struct Renderer::Passes {
    explicit Passes(bool gles) : shaders(gles), scene(shaders), ui(shaders) {}
    ShaderLibrary shaders;
    ScenePass scene;
    UiPass ui;
};

Renderer::Renderer(GraphicsDevice& device) : device_(device), passes_(std::make_unique<Passes>(device.isGles())) {}

Renderer::~Renderer() = default;

void Renderer::SyncScreen() {
    if (Screen::width() != device_.width() || Screen::height() != device_.height())
        Screen::SetSize(device_.width(), device_.height());
}

namespace {
// Drains GL's error flags; logs the first of a run so a broken state shows up once,
// not every frame.
int CheckErrors() {
    static bool reported = false;
    int count = 0;
    for (GLenum e = glGetError(); e != GL_NO_ERROR && count < 16; e = glGetError()) {
        if (!reported) Log::Error("render: GL error " + std::to_string(e));
        reported = true;
        ++count;
    }
    return count;
}
}  // namespace

void Renderer::Render(World& world) {
    stats_ = {};
    SyncScreen();
    // The UI is laid out while the shadow map rasterizes, and before the cameras, which
    // skip what its opaque panels cover; what lies inside those is drawn first.
    passes_->scene.Begin(world, stats_);
    passes_->ui.Prepare(world, stats_, passes_->scene.KeepsScreenColour());
    passes_->ui.DrawEarly(device_.width(), device_.height(), stats_);
    passes_->scene.DrawCameras(device_.width(), device_.height(), stats_, passes_->ui.Cover());
    passes_->ui.Draw(device_.width(), device_.height(), stats_);
    stats_.glErrors = CheckErrors();
    if (!pendingScreenshot_.empty()) {
        const std::string path = std::move(pendingScreenshot_);
        pendingScreenshot_.clear();
        device_.SavePng(path);
    }
}

void Renderer::RenderScene(World& world) {
    stats_ = {};
    SyncScreen();
    passes_->scene.Render(world, device_.width(), device_.height(), stats_);
    stats_.glErrors = CheckErrors();
}

void Renderer::RenderUi(World& world) {
    stats_.uiBatches = 0;
    stats_.uiQuads = 0;
    stats_.uiEarlyQuads = 0;
    SyncScreen();
    passes_->ui.Render(world, device_.width(), device_.height(), stats_);
    stats_.glErrors += CheckErrors();
}

bool Renderer::Screenshot(const std::string& path) {
    if (!device_.offscreen()) {
        pendingScreenshot_ = path;
        return true;
    }
    return device_.SavePng(path);
}

}  // namespace platform
