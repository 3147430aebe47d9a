#pragma once

namespace platform {

// The size of the drawable area in pixels. The engine sets it when the window opens or
// changes size (and the offscreen / headless runs set it from --window); UI layout and
// input coordinates are in these pixels, y down from the top-left corner.
class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 pixel are raised to 1 so layout never divides by zero.
    static void SetSize(int widthPx, int heightPx);

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
};

}  // namespace platform
