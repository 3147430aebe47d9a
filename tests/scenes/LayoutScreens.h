#pragma once

#include <string>

#include "platform/ui/Rect.h"

// The screens every layout test builds its UI at: desktop, 20:9, 16:9 and 16:10 phones, a
// 4:3 tablet, and a desktop window resized to a square and to portrait.
namespace layout_screens {

struct ScreenSize {
    int width, height;
};
inline constexpr ScreenSize kScreens[] = {{1280, 720}, {2400, 1080}, {1920, 1080}, {1280, 800},
                                          {1024, 768}, {1000, 1000}, {800, 1280}};

// "1280x720": the name each screen's cases get in the test's output.
inline std::string Name(const ScreenSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

inline bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace layout_screens
