// Bakes the UI fonts' distance-field atlases at build time, each beside its font as
// "<stem>.atlas", so the game reads them in a millisecond instead of spending a good
// part of its start-up making them. Usage: brevlo_bake_font_atlas FONT.ttf...
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/render/Font.h"

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path font = argv[i];
        const std::filesystem::path atlas = font.parent_path() / platform::Font::AtlasFileName(font);
        const std::shared_ptr<platform::Font> loaded = platform::Font::Load(font);
        if (!loaded || !loaded->WriteAtlas(atlas)) {
            std::fprintf(stderr, "brevlo_bake_font_atlas: cannot bake %s\n", atlas.c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
