/*
 * Holds the drawable size in two process-wide ints that start at the defaults, so layout has a
 * size before SetSize runs.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }

void Screen::SetSize(int widthPx, int heightPx) {
    gWidth = std::max(1, widthPx);
    gHeight = std::max(1, heightPx);
}

}  // namespace platform
