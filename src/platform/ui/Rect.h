#pragma once

#include "platform/math/Math.h"

namespace platform {

// An axis-aligned rectangle: (x, y) is the corner with the smallest coordinates. In
// screen pixels (y down) that is the top-left corner; in canvas units (y up) the
// bottom-left one. Containment includes the edges (a point on the far edge of a slider
// track is on the track) but an empty rect contains nothing.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const {
        return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    static Rect MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace platform
