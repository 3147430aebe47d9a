#pragma once

#include "platform/math/Math.h"

namespace platform {

// Where the platform's pointers go: the mouse as pointer -1, each touch finger as its
// own id >= 0, positions in screen pixels, y down from the top-left. The UI's event
// system listens here; input knows nothing of what it feeds.
class PointerSink {
public:
    virtual ~PointerSink() = default;

    virtual void PointerDown(int pointerId, Vec2 screenPx) = 0;
    virtual void PointerMove(int pointerId, Vec2 screenPx) = 0;
    virtual void PointerUp(int pointerId, Vec2 screenPx) = 0;
    // Ends a press without a click (focus lost, touch cancelled).
    virtual void PointerCancel(int pointerId) = 0;
};

}  // namespace platform
