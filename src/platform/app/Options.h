#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class DisplayMode { Window, Offscreen, Headless };

// What the command line asked for.
struct Options {
    DisplayMode display = DisplayMode::Window;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // OpenGL ES 3.0 rather than desktop GL 3.3: the path a phone takes, and the only
    // one an Android build has.
#if defined(__ANDROID__)
    bool gles = true;
#else
    bool gles = false;
#endif
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> script;
    std::optional<std::string> clock;  // ISO instant the wall clock starts at
    std::optional<std::string> scene;  // a scene to open first instead of the boot scene
    bool demo = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string_view>& args);
std::string Usage(std::string_view program);

}  // namespace platform
