#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "BuildSettings.h"
#include "platform/app/Engine.h"
#include "platform/app/Options.h"
#include "scenes/SceneList.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const platform::ParseResult parsed = platform::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "brevlo: %s\n%s", parsed.error.c_str(), platform::Usage("brevlo").c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(platform::Usage("brevlo").c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("Brevlo %s\n", brevlo::build::kVersion);
        return 0;
    }
    // Caught here rather than left to abort, so the engine's destructor still commits the
    // saves and removes a scenario's scratch folder.
    try {
        platform::Engine engine(parsed.options);
        return engine.Run(brevlo::RegisterScenes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brevlo: stopped by an unexpected error: %s\n", e.what());
        return 1;
    }
}
