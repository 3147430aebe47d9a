#pragma once

namespace platform {

// Counts of the last frame, for benchmarks and the debug overlay.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;     // 3-D draws, shadow pass included
    int triangles = 0;
    int culled = 0;        // renderer x camera pairs skipped by the frustum test
    int shadowCasters = 0;
    int uiBatches = 0;
    int uiQuads = 0;
    int uiEarlyQuads = 0;  // of uiQuads, those drawn before the cameras, inside opaque UI
    int uiCoverRects = 0;  // screen-camera rects skipped because opaque UI covers them
    int glErrors = 0;      // GL errors raised during the frame (should stay 0)
};

}  // namespace platform
