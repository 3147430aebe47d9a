#pragma once

#include "platform/math/Math.h"

namespace brevlo {

// Session flags that several components must agree on and that are never saved: the
// state of the running level, and which garage tab was opened last. Lives from its first
// use to the end of the run; a scene change does not reset it (the gameplay scene
// clears the level flags itself when it starts).
class Manager {
public:
    static Manager& Instance();

    bool levelComplete = false;
    bool pause = false;
    bool gameOver = false;
    bool fromTyre = false;
    bool fromPaint = false;
    bool fromTyreRot = false;
    bool fromPaintRot = false;
    platform::Color bodyMainColor{0, 0, 0, 0};

    // The running level is won or lost (it ends one way, once).
    bool decided() const { return levelComplete || gameOver; }
    // Marks the level won unless it is already decided; true if this call won it.
    bool ClaimWin() {
        if (decided()) return false;
        levelComplete = true;
        return true;
    }

    // Back to a fresh run's values; for tests only.
    static void ResetForTests();

private:
    Manager() = default;
};

}  // namespace brevlo
