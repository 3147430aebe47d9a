#include "frontend/LoadingDots.h"

#include "platform/scene/World.h"

namespace brevlo {

void LoadingDots::Start() {
    counter = 1;
    Load();
}

void LoadingDots::Load() {
    if (counter == 3) {
        SetDotActive(1, false);
        SetDotActive(2, false);
        counter = 0;
    }
    SetDotActive(counter, true);
    ++counter;
    Invoke(&LoadingDots::Load, kStepSeconds);
}

void LoadingDots::SetDotActive(int index, bool active) {
    // A panel with fewer dots than three just shows the ones it has.
    if (platform::Transform* dot = transform().GetChild(index)) dot->gameObject().SetActive(active);
}

}  // namespace brevlo
