// Compares two screenshots of the same frame, such as one drawn on desktop GL 3.3 and
// one on OpenGL ES 3.0, and prints how far apart they are:
//
//   image_diff A.png B.png [--max-mean LEVELS] [--max-share PERCENT] [--tolerance LEVELS]
//
// The figures are per colour channel in levels of 0..255: the mean absolute
// difference, the largest one, and the share of pixels whose largest channel
// difference exceeds --tolerance (default 8, past what rounding in a shader can do).
// Exits 0 when the mean is at most --max-mean (default 0.5) and the share at most
// --max-share (default 0.2 %), 1 when the pictures differ by more, 2 when they cannot
// be compared (missing, unreadable, different sizes).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
};

bool Load(const char* path, Picture& out) {
    int channels = 0;
    out.rgb.reset(stbi_load(path, &out.width, &out.height, &channels, 3));
    if (!out.rgb) std::fprintf(stderr, "image_diff: cannot read %s (%s)\n", path, stbi_failure_reason());
    return out.rgb != nullptr;
}

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && *end == '\0' && out >= 0;
}

int Usage() {
    std::fputs("usage: image_diff A.png B.png [--max-mean LEVELS] [--max-share PERCENT] [--tolerance LEVELS]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    double maxMean = 0.5, maxShare = 0.2, tolerance = 8.0;
    for (int i = 3; i < argc; ++i) {
        const std::string_view flag = argv[i];
        double* target = flag == "--max-mean" ? &maxMean : flag == "--max-share" ? &maxShare
                                                         : flag == "--tolerance" ? &tolerance : nullptr;
        if (!target || i + 1 >= argc || !ParseNumber(argv[i + 1], *target)) return Usage();
        ++i;
    }
    Picture a, b;
    if (!Load(argv[1], a) || !Load(argv[2], b)) return 2;
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "image_diff: %s is %dx%d but %s is %dx%d\n", argv[1], a.width, a.height, argv[2], b.width,
                     b.height);
        return 2;
    }
    const size_t pixels = static_cast<size_t>(a.width) * a.height;
    unsigned long long sum = 0;
    int largest = 0;
    size_t beyond = 0;
    for (size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(a.rgb.get()[p * 3 + c]) - int(b.rgb.get()[p * 3 + c]));
            sum += static_cast<unsigned>(d);
            if (d > worst) worst = d;
        }
        if (worst > largest) largest = worst;
        if (worst > tolerance) ++beyond;
    }
    const double mean = pixels ? static_cast<double>(sum) / (pixels * 3.0) : 0.0;
    const double share = pixels ? 100.0 * static_cast<double>(beyond) / pixels : 0.0;
    const bool close = mean <= maxMean && share <= maxShare;
    std::printf("%s vs %s: %dx%d, mean difference %.4f of 255, largest %d, %.3f%% of pixels beyond %g -> %s\n",
                argv[1], argv[2], a.width, a.height, mean, largest, share, tolerance,
                close ? "the same picture" : "different pictures");
    return close ? 0 : 1;
}
