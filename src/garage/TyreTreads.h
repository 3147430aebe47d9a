#pragma once

#include <memory>
#include <string_view>

namespace platform {
class Texture;
}

namespace brevlo {

// The tyre styles of the catalogue, drawn in code. Each is a grey picture that the tyre
// colour tints: u runs once around the tread (the wheel cylinder wraps it), v across it.
// Light rubber with dark grooves, so a dark tyre colour still shows the pattern.
class TyreTreads {
public:
    static constexpr int kStyleCount = 5;
    static constexpr int kWidth = 256;  // texels around the tyre
    static constexpr int kHeight = 64;  // texels across the tread

    // A new texture of style 0..kStyleCount-1 (others give style 0).
    static std::shared_ptr<platform::Texture> Make(int style);
    static std::string_view Name(int style);
};

}  // namespace brevlo
