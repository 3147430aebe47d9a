#include "platform/render/Renderer.h"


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

void Renderer::Render(World& world) {
    stats_ = {};
    SyncScreen();
    passes_->scene.Render(world, device_.width(), device_.height(), stats_);
    passes_->ui.Render(world, device_.width(), device_.height(), stats_);
    if (!pendingScreenshot_.empty()) {
        const std::string path = std::move(pendingScreenshot_);
        pendingScreenshot_.clear();
        if (device_.SavePng(path)) Log::Info("screenshot " + path);
    }
}

void Renderer::RenderScene(World& world) {
    stats_ = {};
    SyncScreen();
    passes_->scene.Render(world, device_.width(), device_.height(), stats_);
}

void Renderer::RenderUi(World& world) {
    SyncScreen();
    passes_->ui.Render(world, device_.width(), device_.height(), stats_);
}

bool Renderer::Screenshot(const std::string& path) {
    if (!device_.offscreen()) {
        pendingScreenshot_ = path;
        return true;
    }
    const bool ok = device_.SavePng(path);
    if (ok) Log::Info("screenshot " + path);
    return ok;
}

}  // namespace platform
